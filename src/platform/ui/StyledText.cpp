/*
 * Splits a label's text into runs of one colour and weight by scanning it once for tags. Each
 * recognised tag first closes the run collected so far, then changes the colour stack or the bold
 * depth for what follows.
 */
#include "platform/ui/StyledText.h"

#include <cstdlib>

namespace eng {

namespace {

bool parseHexColour(std::string_view hex, Rgba& out) {
    if (hex.size() != 6 && hex.size() != 8)
        return false;
    // strtol would accept signs and spaces and stop quietly at a bad digit, so each character is
    // checked first.
    for (char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    // Two hex digits become a share of 255: "80" is 128, about 0.502.
    auto byte = [&](std::size_t i) { return static_cast<float>(std::strtol(std::string(hex.substr(i, 2)).c_str(), nullptr, 16)) / 255.0f; };
    out = {byte(0), byte(2), byte(4), hex.size() == 8 ? byte(6) : 1.0f};
    return true;
}

Rgba multiply(Rgba a, Rgba b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

} // namespace

std::vector<TextRun> StyledText::runs() const {
    Rgba base = drawnColour();
    if (!richText)
        return {TextRun{text, base, false}};
    std::vector<TextRun> out;
    // The label's own colour stays at the bottom; a closing tag pops only what a tag pushed.
    std::vector<Rgba> colours{base};
    int bold = 0;
    std::string current;
    auto flush = [&] {
        if (!current.empty())
            out.push_back({current, colours.back(), bold > 0});
        current.clear();
    };
    std::string_view s = text;
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == '<') {
            std::size_t close = s.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view tag = s.substr(i + 1, close - i - 1);
                Rgba c;
                bool known = true;
                if (tag.rfind("color=#", 0) == 0 && parseHexColour(tag.substr(7), c)) {
                    flush();
                    // Multiplies by the label's colour, not the enclosing tag's, so nested colours
                    // replace each other.
                    colours.push_back(multiply(c, base));
                } else if (tag == "/color" && colours.size() > 1) {
                    flush();
                    colours.pop_back();
                } else if (tag == "b") {
                    flush();
                    ++bold;
                } else if (tag == "/b" && bold > 0) {
                    flush();
                    --bold;
                } else {
                    // An unknown or unmatched tag falls through, and its characters are added as
                    // text.
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        current += s[i];
        ++i;
    }
    flush();
    return out;
}

} // namespace eng
