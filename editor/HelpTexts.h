/*
 * Holds the hover-help wording as compile-time C strings, with no logic or state of its own.
 * registerHelpTexts files most of them in the content's map under the address of the control they
 * describe, while the title block and logo texts are picked by pointer position in topBarTextAt.
 * updateHelpFor then lays the chosen text out for the box. An empty string counts as no help there
 * and hides the box.
 */
#pragma once

// The hover-help texts of the editor's own controls (the band strips bring theirs) and of the two
// described areas of the top bar. Each is shown as it stands, so the wording is exact.

namespace mottleweft::helptext
{

// Also serves the box's inner parts, because findHelpText climbs from a child to its nearest
// described parent.
inline constexpr const char* presetBox = "Load a saved preset - click to open the list.";
inline constexpr const char* saveButton = "Save the current settings as a named preset.";
inline constexpr const char* deleteButton = "Delete the currently selected preset.";
inline constexpr const char* resetButton = "Reset every parameter to its default value.";
inline constexpr const char* helpButton
    = "Toggle hover-help - while active, hovering any control shows a description here.";
// Adjacent literals are joined with nothing between them, so the space before a closing quote is
// needed: without it this would read "filters andgates".
inline constexpr const char* panicButton
    = "Panic - instantly silences Mottleweft: clears every band's grain buffer, feedback, filters and "
      "gates. Shortcut: END.";
inline constexpr const char* undoButton
    = "Undo the last edit (in-plugin - independent of host undo, so it also covers RESET and preset "
      "loads).";
inline constexpr const char* redoButton = "Redo the last undone edit.";
inline constexpr const char* versionTag
    = "VERSION - this build's version. Click for the update menu: check for a newer Mottleweft, download "
      "it, or turn the automatic daily check on or off. A dot appears here when a newer version is out.";
inline constexpr const char* scrollThumb
    = "Scroll bar - drag to scroll, or click above or below it to jump a page.";
inline constexpr const char* bpmLabel
    = "Current host tempo. All BPM-sync features derive their timing from this value.";
// Registered for the slider alone: its separate IN label is not in the map and shows no help.
inline constexpr const char* inSlider = "IN - input gain before the band filters.";
inline constexpr const char* outSlider = "OUT - final output level after the band sum.";
inline constexpr const char* mixSlider = "MIX - wet/dry blend of the whole granular effect.";
inline constexpr const char* limitButton
    = "LIMIT - zero-latency soft-clip ceiling on each band's output (also tames what's fed into cross-band "
      "feedback). Off passes each band's raw, uncapped peaks.";
inline constexpr const char* spectrumToggle
    = "Toggle the spectrum display between full and condensed height.";
inline constexpr const char* bandsHeader
    = "Click to collapse or expand the BANDS core (filter + grain controls) for all four bands.";
inline constexpr const char* gateHeader = "Click to collapse or expand the GATE section for all four bands.";
inline constexpr const char* lfoHeader = "Click to collapse or expand the LFO section for all four bands.";
inline constexpr const char* spectrum = "Real-time spectrum analyzer with draggable band regions.";

// The top bar's own areas: its title block and the maker logo.
inline constexpr const char* titleBlock = "Mottleweft - stereo 4-band multiband granular processor.";
inline constexpr const char* logo = "KORRAB - manufacturer branding.";

} // namespace mottleweft::helptext
