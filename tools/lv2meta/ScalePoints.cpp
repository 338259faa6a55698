// Puts the scale points of the generated LV2 metadata (dsp.ttl) into each parameter's own range.
//
//   vela_lv2_scalepoints <bundle>/dsp.ttl
//
// JUCE 7.0.5's generator writes a stepped parameter's scale points at normalised values
// (i / (steps - 1)) next to its real lv2:minimum and lv2:maximum, while the values hosts send
// and read are in the real range. A selector from 1 to 11 would list its steps at 0, 0.1, ...
// 1, and hosts would show the wrong step's text. Each parameter whose points are exactly at
// the normalised positions and whose range is not 0..1 gets them at
// minimum + i * (maximum - minimum) / (steps - 1); anything else is left as written, so a
// generator that writes them right is left alone.

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string formatValue (double value)
{
    char text[64];
    std::snprintf (text, sizeof (text), "%.9g", value);
    return text;
}

// One parameter's block: everything up to the blank line that ends it.
std::string fixBlock (const std::string& block, int& fixedBlocks)
{
    static const std::regex minimumPattern (R"(lv2:minimum\s+([-+0-9.eE]+))");
    static const std::regex maximumPattern (R"(lv2:maximum\s+([-+0-9.eE]+))");
    static const std::regex valuePattern (R"(rdf:value\s+([-+0-9.eE]+))");

    std::smatch minimum, maximum;

    if (! std::regex_search (block, minimum, minimumPattern) || ! std::regex_search (block, maximum, maximumPattern))
        return block;

    const double low = std::stod (minimum[1]), high = std::stod (maximum[1]);

    std::vector<std::smatch> values;
    for (auto it = std::sregex_iterator (block.begin(), block.end(), valuePattern); it != std::sregex_iterator(); ++it)
        values.push_back (*it);

    const auto count = values.size();

    if (count < 2 || (low == 0.0 && high == 1.0))
        return block;

    for (size_t i = 0; i < count; ++i)
        if (std::abs (std::stod (values[i][1]) - (double) i / (double) (count - 1)) > 1.0e-6)
            return block;

    std::string result;
    size_t copiedUpTo = 0;

    for (size_t i = 0; i < count; ++i)
    {
        const auto& match = values[i];
        const auto valueStart = (size_t) match.position (1);
        result += block.substr (copiedUpTo, valueStart - copiedUpTo);
        result += formatValue (low + (high - low) * (double) i / (double) (count - 1));
        copiedUpTo = valueStart + (size_t) match.length (1);
    }

    result += block.substr (copiedUpTo);
    ++fixedBlocks;
    return result;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: vela_lv2_scalepoints <bundle>/dsp.ttl" << std::endl;
        return 2;
    }

    std::ifstream in (argv[1], std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();

    if (! in)
    {
        std::cerr << "vela_lv2_scalepoints: cannot read " << argv[1] << std::endl;
        return 1;
    }

    const std::string text = buffer.str();
    std::string output;
    int fixedBlocks = 0;

    for (size_t start = 0; start < text.size();)
    {
        auto end = text.find ("\n\n", start);
        end = end == std::string::npos ? text.size() : end + 2;
        output += fixBlock (text.substr (start, end - start), fixedBlocks);
        start = end;
    }

    if (output != text)
    {
        // The build step rewrites its own output: write beside it, then rename over it.
        const std::string temporary = std::string (argv[1]) + ".tmp";
        std::ofstream out (temporary, std::ios::binary | std::ios::trunc);
        out << output;
        out.close();

        if (! out || std::rename (temporary.c_str(), argv[1]) != 0)
        {
            std::remove (temporary.c_str());
            std::cerr << "vela_lv2_scalepoints: cannot write " << argv[1] << std::endl;
            return 1;
        }
    }

    std::cout << "vela_lv2_scalepoints: " << fixedBlocks << " parameter(s) given their scale points in range" << std::endl;
    return 0;
}
