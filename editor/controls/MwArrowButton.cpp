/*
 * Draws the circular arrow in steps that share one centre and radius: the common background
 * painter runs first and hands back the symbol's colour, then an open arc is stroked, and a filled
 * triangle is set on the arc's end. Undo is the mirror image of redo, obtained by swapping the
 * arc's start and end angles.
 */
#include "editor/controls/MwArrowButton.h"

#include <cmath>

#include "editor/controls/SymbolButtonPainting.h"

MwArrowButton::MwArrowButton(bool redoArrow) : juce::Button(redoArrow ? "Redo" : "Undo"), redo(redoArrow) {}

void MwArrowButton::paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                                bool shouldDrawButtonAsDown)
{
    const auto colour =
        mwPaintSymbolButtonBackground(*this, g, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    // Angles in radians from twelve o'clock, clockwise; the arc leaves the bottom 100 degrees open.
    const auto cx = 0.5f * (float) getWidth();
    const auto cy = 0.5f * (float) getHeight();
    const auto radius = 0.28f * (float) juce::jmin(getWidth(), getHeight());
    const auto sweep = 2.268928f;
    const auto start = redo ? -sweep : sweep;
    const auto end = -start;

    juce::Path arc;
    arc.addCentredArc(cx, cy, radius, radius, 0.0f, start, end, true);
    g.setColour(colour);
    g.strokePath(arc,
                 juce::PathStrokeType(1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // The head sits on the arc's end and points along its direction of travel.
    const juce::Point<float> endPoint(cx + radius * std::sin(end), cy - radius * std::cos(end));
    // At angle a the point on the circle is (sin a, -cos a), so its clockwise tangent is (cos a,
    // sin a); undo runs the other way and flips the sign.
    const auto direction = redo ? 1.0f : -1.0f;
    const juce::Point<float> travel(direction * std::cos(end), direction * std::sin(end));
    const juce::Point<float> outward(std::sin(end), -std::cos(end));
    const auto along = travel * (0.425f * radius);
    const auto across = outward * (0.375f * radius);

    juce::Path head;
    head.addTriangle(endPoint + along, endPoint - along + across, endPoint - along - across);
    g.fillPath(head);
}
