#pragma once

// The editor's design space: everything is laid out in units of a window 900 units wide, which the
// window scales uniformly to its width. The body between the two bars is made of four sections
// that can each be open or folded.

namespace mottleweft::design
{

inline constexpr int width = 900;
inline constexpr int barHeight = 44;

// The height of one body section in design units, open and folded.
struct SectionHeight
{
    int expanded;
    int collapsed;

    constexpr int of(bool open) const { return open ? expanded : collapsed; }
};

inline constexpr SectionHeight spectrumSection { 166, 54 };
inline constexpr SectionHeight bandsSection { 444, 40 };
inline constexpr SectionHeight gateSection { 125, 0 };
inline constexpr SectionHeight lfoSection { 787, 20 };

// The body's length in design units for the given open sections: 114 with all folded, 1522 with
// all open.
constexpr int bodyHeight(bool spectrumOpen, bool bandsOpen, bool gateOpen, bool lfoOpen)
{
    return spectrumSection.of(spectrumOpen) + bandsSection.of(bandsOpen) + gateSection.of(gateOpen)
           + lfoSection.of(lfoOpen);
}

} // namespace mottleweft::design
