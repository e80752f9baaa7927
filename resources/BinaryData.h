#pragma once

// The files compiled into the program, under the names the editor uses:
//   Jost500Medium_ttf    "Jost-500-Medium.ttf"   numbers font (Jost Medium)
//   korrab_logo_svg      "korrab_logo.svg"       the maker's logo, white artwork for recolouring
//   DejaVuSans_ttf       "DejaVuSans.ttf"        DejaVu Sans, stands in for a missing Verdana
//   DejaVuSansBold_ttf   "DejaVuSans-Bold.ttf"   DejaVu Sans Bold, likewise
// Each has a pointer and a size (`Jost500Medium_ttf`, `Jost500Medium_ttfSize`); `namedResourceList`
// and `originalFilenames` list the names and the file names in this order. Any thread.
#include <MottleweftGeneratedData.h>

namespace BinaryData
{
using namespace MottleweftGeneratedData;

// The data of the resource whose name hashes like `resourceNameUTF8` (h = h * 31 + byte over its
// bytes), with its size; null and 0 for a null or unknown name. (The generated function.)
using MottleweftGeneratedData::getNamedResource;

// The original file name of the resource named exactly `resourceNameUTF8`; null for a null or
// unknown name.
const char* getNamedResourceOriginalFilename(const char* resourceNameUTF8);
} // namespace BinaryData
