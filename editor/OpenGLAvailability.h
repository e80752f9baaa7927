#pragma once

#include <juce_opengl/juce_opengl.h>

// Whether an OpenGL context with `format` can be made for the editor's windows on this system.
// On Linux the X server must offer GLX with a matching frame-buffer configuration: JUCE's context
// ends the host with an X error when it has none (a remote or virtual display without GLX), so the
// editor then draws in software instead. Elsewhere always true. Message thread.
bool mwOpenGLAvailable(const juce::OpenGLPixelFormat& format);
