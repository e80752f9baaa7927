#include "resources/BinaryData.h"

#include <cstring>

// Replaces the generated lookup, which compares a null name as text.
const char* BinaryData::getNamedResourceOriginalFilename(const char* resourceNameUTF8)
{
    if (resourceNameUTF8 == nullptr)
        return nullptr;

    for (int i = 0; i < namedResourceListSize; ++i)
        if (std::strcmp(namedResourceList[i], resourceNameUTF8) == 0)
            return originalFilenames[i];
    return nullptr;
}
