#!/usr/bin/env bash
# Installs what turns the Markdown user guides into PDFs (pandoc and WeasyPrint, no LaTeX).
# Only `make install` and `make demo` need these; the build and the tests do not.
set -euo pipefail
exec bash "$(dirname "$0")/install-deps.sh" pandoc weasyprint fonts-dejavu-core
