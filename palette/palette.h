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

// Colours written the old way, &H00BBGGRR& with red in the lowest byte.
constexpr QRgb fromBgr(std::uint32_t bgr)
{
    return 0xff000000u | ((bgr & 0xffu) << 16) | (bgr & 0xff00u) | ((bgr >> 16) & 0xffu);
}

} // namespace velmora
