#pragma once

#include <juce_opengl/juce_opengl.h>

// Whether an OpenGL context with `format` can be made for the editor's windows on this system.
// On Linux the X server must offer GLX with a matching frame-buffer configuration: JUCE's context
// ends the host with an X error when it has none (a remote or virtual display without GLX), so the
// editor then draws in software instead. Elsewhere always true. Message thread.
bool mwOpenGLAvailable(const juce::OpenGLPixelFormat& format);

// Whether the display's OpenGL renders on graphics hardware. On Linux, Mesa answers through
// GLX_MESA_query_renderer: a renderer it reports as unaccelerated, or whose device name names a
// software rasteriser, is not. Drivers without that query (NVIDIA's own) are hardware. Elsewhere
// always true. Message thread.
bool mwOpenGLAccelerated();

// Whether an OpenGL renderer's name (GL_RENDERER, Mesa's device name) is that of a rasteriser that
// runs on the CPU: Mesa's llvmpipe, softpipe and swrast, or SwiftShader. Any thread.
bool mwNamesSoftwareRasteriser(const juce::String& renderer);
