#pragma once

// One channel of one band's granular processor: a long capture buffer and up to sixteen
// overlapping windowed grains read from it.
class GranularEngine
{
public:
    GranularEngine() = default;
};
