// JUCE's X11 declarations are only seen when asked for before its first header.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "editor/OpenGLAvailability.h"

// Matches substrings without regard to case, so a longer name that merely contains "llvmpipe"
// counts too; an empty or unlisted name gives false.
bool mwNamesSoftwareRasteriser(const juce::String& renderer)
{
    for (const auto* name : { "llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader" })
        if (renderer.containsIgnoreCase(name))
            return true;
    return false;
}

#if JUCE_LINUX || JUCE_BSD
 #include <GL/glx.h>
 #include <GL/glxext.h>

// Asks in turn for a display, the GLX extension and one matching configuration, and creates no
// context to find out. The display belongs to JUCE's window system, so it is not closed here.
bool mwOpenGLAvailable(const juce::OpenGLPixelFormat& format)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    if (display == nullptr)
        return false;

    // Held until the function returns, because JUCE's own window code uses the same display
    // connection.
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    auto* x11 = juce::X11Symbols::getInstance();

    int errorBase = 0, eventBase = 0;
    if (glXQueryExtension(display, &errorBase, &eventBase) == False)
        return false;

    // The frame-buffer attributes JUCE asks for when it attaches a context (its fallback without
    // multisampling).
    const int attributes[] = { GLX_RENDER_TYPE,      GLX_RGBA_BIT,
                               GLX_DOUBLEBUFFER,     True,
                               GLX_RED_SIZE,         format.redBits,
                               GLX_GREEN_SIZE,       format.greenBits,
                               GLX_BLUE_SIZE,        format.blueBits,
                               GLX_ALPHA_SIZE,       format.alphaBits,
                               GLX_DEPTH_SIZE,       format.depthBufferBits,
                               GLX_STENCIL_SIZE,     format.stencilBufferBits,
                               GLX_ACCUM_RED_SIZE,   format.accumulationBufferRedBits,
                               GLX_ACCUM_GREEN_SIZE, format.accumulationBufferGreenBits,
                               GLX_ACCUM_BLUE_SIZE,  format.accumulationBufferBlueBits,
                               GLX_ACCUM_ALPHA_SIZE, format.accumulationBufferAlphaBits,
                               None };
    int count = 0;
    // The returned array is the caller's to free with XFree. After that only the pointer's null
    // test and the count are used, not the configurations themselves.
    auto* configs = glXChooseFBConfig(display, x11->xDefaultScreen(display), attributes, &count);
    if (configs != nullptr)
        x11->xFree(configs);
    return configs != nullptr && count > 0;
}

// Doubt counts as accelerated once a display and GLX exist: from there only an explicit answer
// from the renderer query gives false.
bool mwOpenGLAccelerated()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    if (display == nullptr)
        return false;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    int errorBase = 0, eventBase = 0;
    if (glXQueryExtension(display, &errorBase, &eventBase) == False)
        return false;

    const auto screen = juce::X11Symbols::getInstance()->xDefaultScreen(display);
    const auto* extensions = glXQueryExtensionsString(display, screen);
    // Splitting the list into tokens compares whole extension names, so a longer name that begins
    // the same way does not match.
    if (extensions == nullptr
        || !juce::StringArray::fromTokens(extensions, " ", "").contains("GLX_MESA_query_renderer"))
        return true;

    // The lookup may return a non-null pointer even for a function the driver lacks, so the
    // extension check has to come first.
    const auto lookUp = [](const char* name) { return glXGetProcAddressARB((const GLubyte*) name); };
    const auto queryInteger = (PFNGLXQUERYRENDERERINTEGERMESAPROC) lookUp("glXQueryRendererIntegerMESA");
    const auto queryString = (PFNGLXQUERYRENDERERSTRINGMESAPROC) lookUp("glXQueryRendererStringMESA");

    unsigned int accelerated = 1;
    // Only a successful query that answers 0 settles the matter here; a missing or failed one
    // falls through to the device name.
    if (queryInteger != nullptr
        && queryInteger(display, screen, 0, GLX_RENDERER_ACCELERATED_MESA, &accelerated) != False
        && accelerated == 0)
        return false;

    // The name is a second test for a software renderer that the flag did not reveal. Without a
    // name the renderer counts as hardware.
    const auto* device = queryString != nullptr ? queryString(display, screen, 0, GLX_RENDERER_DEVICE_ID_MESA)
                                                : nullptr;
    return device == nullptr || !mwNamesSoftwareRasteriser(device);
}

#else

// No probe runs on the other platforms, so the format is ignored.
bool mwOpenGLAvailable(const juce::OpenGLPixelFormat&)
{
    return true;
}

bool mwOpenGLAccelerated()
{
    return true;
}

#endif
