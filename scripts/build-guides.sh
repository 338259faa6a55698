#!/usr/bin/env bash
# Renders docs/user-guide-{EN,DE,ES}.md to "Vela Strix User Guide-{EN,DE,ES}.pdf" in the
# folder given (default out/guides), the names the editor's menu opens.
set -euo pipefail
cd "$(dirname "$0")/.."

target="${1:-out/guides}"
mkdir -p "$target"

for lang in EN DE ES; do
  pdf="$target/Vela Strix User Guide-$lang.pdf"
  pandoc "docs/user-guide-$lang.md" --standalone --to html5 --css docs/guide.css \
         --pdf-engine=weasyprint --metadata pagetitle="Vela Strix User Guide" -o "$pdf"
  echo "Wrote $pdf"
done
