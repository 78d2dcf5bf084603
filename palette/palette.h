#pragma once

#include <QRgb>

#include <array>
#include <cstdint>

namespace velmora {

// The 16-colour palette that colour indexes name: 0 black ... 15 bright white.
inline constexpr std::array<QRgb, 16> kPalette = {
    0xff000000, 0xff000080, 0xff008000, 0xff008080, 0xff800000, 0xff800080, 0xff808000, 0xffc0c0c0,
    0xff808080, 0xff0000ff, 0xff00ff00, 0xff00ffff, 0xffff0000, 0xffff00ff, 0xffffff00, 0xffffffff,
};

// Colour of a palette index. The plot advances its colour index without bound, so an
// index outside 0 to 15 takes the colour of the index modulo 16 (-1 is 15) rather than
// failing: a long session of "Traccia linee di LIVELLO" keeps drawing.
constexpr QRgb QBColor(int index)
{
    // The low four bits are the index modulo 16 in two's complement, negative ones too.
    return kPalette[static_cast<std::size_t>(index & 15)];
}

// The name of a palette colour as a sighted reader would call it, in Italian: what a
// screen reader says of a curve drawn in it. Indexes wrap as in QBColor.
constexpr const char* colourName(int index)
{
    constexpr std::array<const char*, 16> kNames = {
        "nero",        "blu scuro",     "verde",  "verde acqua", "rosso scuro",  "viola",
        "verde oliva", "grigio chiaro", "grigio", "blu",         "verde chiaro", "azzurro",
        "rosso",       "fucsia",        "giallo", "bianco",
    };
    return kNames[static_cast<std::size_t>(((index % 16) + 16) % 16)];
}

// Which palette the colour indexes name: the standard one above, or the high-contrast one,
// kept as a setting of the screen, never of a lesson.
enum class Colours : std::uint8_t { Standard, HighContrast };

// Sixteen colours that stand out against the drawing's grey (#efefef) and a file's white
// paper as text must, and that an eye which confuses red with green, or blue with yellow,
// still tells apart from the next three indexes: an activation draws its curves in
// Miocolor, its run's dots and level lines two and three indexes on, and the next run one
// on. Index 0 stays black. Index 15, white in the standard palette, would vanish on a white
// file, so here it is a dark colour like the rest.
inline constexpr std::array<QRgb, 16> kHighContrastPalette = {
    0xff000000, 0xff0000a0, 0xff287c0e, 0xff686868, 0xff5c1004, 0xff8c00ff, 0xffd20c14, 0xff343434,
    0xff0c7880, 0xff0020f0, 0xff6a6c0a, 0xff0e360a, 0xff881274, 0xff0868c8, 0xffb44208, 0xff54280c,
};

// The table of a palette: the drawing looks it up once, then reads a colour per dot from it.
constexpr const std::array<QRgb, 16>& paletteOf(Colours colours)
{
    return colours == Colours::HighContrast ? kHighContrastPalette : kPalette;
}

// A colour of a palette's table, the index wrapped as in QBColor.
constexpr QRgb colourAt(const std::array<QRgb, 16>& palette, int index)
{
    return palette[static_cast<std::size_t>(index & 15)];
}

// Colour of a palette index in the palette given; QBColor in the standard one.
constexpr QRgb colourOf(Colours colours, int index)
{
    return colourAt(paletteOf(colours), index);
}

// The name of a colour of the palette given, as a sighted reader would call it: what a
// screen reader says of a curve drawn in it. Indexes wrap as in QBColor.
constexpr const char* colourNameOf(Colours colours, int index)
{
    constexpr std::array<const char*, 16> kHighContrastNames = {
        "nero",    "blu scuro",    "verde",       "grigio",  "rosso scuro", "viola",
        "rosso",   "grigio scuro", "verde acqua", "blu",     "verde oliva", "verde scuro",
        "magenta", "azzurro",      "arancione",   "marrone",
    };
    return colours == Colours::HighContrast
               ? kHighContrastNames[static_cast<std::size_t>(index & 15)]
               : colourName(index);
}

// Colours written the old way, &H00BBGGRR& with red in the lowest byte.
constexpr QRgb fromBgr(std::uint32_t bgr)
{
    return 0xff000000u | ((bgr & 0xffu) << 16) | (bgr & 0xff00u) | ((bgr >> 16) & 0xffu);
}

} // namespace velmora
