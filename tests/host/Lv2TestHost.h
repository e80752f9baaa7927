#pragma once

// A small LV2 host on lilv, the library that Ardour, jalv and Carla load plug-ins with. It loads one
// bundle, instantiates its plug-in with the features a host gives (URID map and unmap, options with
// the block length, bounded block length), connects every port, runs blocks of stereo audio, sends
// patch:Set messages on the plug-in's control input and reads the patch:Set messages that the
// plug-in writes on its notify output. States are saved and restored through lilv's state API, by
// way of their text, as a host keeps them in a session.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <lilv/lilv.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

namespace lv2test
{

// The host's URIDs, shared by the plug-in and the host. Any thread.
class UridMap
{
public:
    UridMap();

    LV2_URID map(const char* uri);
    const char* unmap(LV2_URID urid);

    LV2_URID_Map mapFeature;
    LV2_URID_Unmap unmapFeature;

private:
    std::mutex mutex;
    std::unordered_map<std::string, LV2_URID> ids;
    std::vector<std::unique_ptr<std::string>> uris;
};

// One message of the notify output: the property's URI and its value.
struct PatchSet
{
    std::string property;
    float value = 0.0f;
};

class Instance;

// The features that a host gives both the plug-in and lilv's state functions.
struct Features
{
    Features(UridMap& urids, int blockSize);

    const LV2_Feature* const* list() const { return pointers.data(); }

private:
    std::int32_t maxBlockLength;
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> features;
    std::vector<const LV2_Feature*> pointers;
};

// The lilv world with one bundle loaded and the one plug-in it describes.
class Host
{
public:
    explicit Host(const std::string& bundlePath);
    ~Host();

    // The plug-in's URI; its parameters' properties are this followed by ':' and the parameter id.
    std::string pluginUri() const;

    // The plug-in, instantiated at the sample rate with blocks of at most blockSize samples and
    // activated; null when lilv cannot instantiate it.
    std::unique_ptr<Instance> instantiate(double sampleRate, int blockSize);

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    UridMap urids;

private:
    LilvNode* bundleUri = nullptr;
};

class Instance
{
public:
    // Takes over an instance that lilv made with these features.
    Instance(Host& host, std::unique_ptr<Features> features, LilvInstance* instance, int blockSize);
    ~Instance();

    // Queues a patch:Set of property to value for the next block.
    void setParameter(const std::string& property, float value);

    // Runs one block of a quiet sine through the plug-in, with the queued messages, and returns the
    // patch:Set messages that it wrote in that block.
    std::vector<PatchSet> run();

    // The three steps of run(), for a test that watches the plug-in's own call alone: the input
    // and the queued messages are written, the plug-in runs, its messages are read.
    void prepareBlock();
    void process();
    std::vector<PatchSet> notifications();

    // The notify output's capacity in bytes: the minimum size that the bundle asks for.
    size_t notifyCapacity() const { return notifyBuffer.size() * sizeof(notifyBuffer[0]); }

    // The plug-in's state as the text of a lilv state, and a state read back from such a text.
    std::string saveState();
    void restoreState(const std::string& text);

private:
    struct Port
    {
        std::vector<float> audio;
        bool isAudioInput = false;
        float control = 0.0f;
    };

    void connectPorts();
    void writeControlInput();

    Host& host;
    std::unique_ptr<Features> features;
    LilvInstance* instance;
    int blockSize;
    std::vector<Port> ports;
    std::vector<std::uint64_t> controlBuffer;
    std::vector<std::uint64_t> notifyBuffer;
    std::vector<std::pair<LV2_URID, float>> pendingSets;
    std::uint32_t controlPort = 0;
    std::uint32_t notifyPort = 0;
    long samplesRun = 0;
};

} // namespace lv2test
