// Which OpenGL renderers the editor takes for software ones, by the names that drivers give them.

#include <gtest/gtest.h>

#include "editor/OpenGLAvailability.h"

namespace
{

TEST(OpenGLRenderer, SoftwareRasterisersAreKnownByName)
{
    const struct
    {
        const char* renderer;
        bool software;
    } cases[] = {
        { "llvmpipe (LLVM 15.0.6, 256 bits)", true },
        { "softpipe", true },
        { "Software Rasterizer", true },
        { "Mesa X11 swrast", true },
        { "Google SwiftShader", true },
        { "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false },
        // Hardware drivers built on LLVM name it too.
        { "AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false },
        { "SVGA3D; build: RELEASE;  LLVM;", false },
        { "virgl (Intel(R) Iris(R) Xe Graphics)", false },
        { "NVIDIA GeForce RTX 3060/PCIe/SSE2", false },
        { "", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.renderer);
        EXPECT_EQ(mwNamesSoftwareRasteriser(c.renderer), c.software);
    }
}

} // namespace
