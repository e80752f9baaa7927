/*
 * Drives a plug-in block by block through buffers that the instance owns and connects once, before
 * activation. Each block has a fixed order: the queued sets and the test signal are written and
 * the notify buffer is reset, the plug-in runs, then its messages are decoded from that same
 * notify buffer. Both sides name things by URIDs from the one map in the host, which also holds
 * the lilv world, so a host must outlive its instances. Saving and restoring state goes past the
 * buffers, straight to the plug-in through lilv.
 */
#include "host/Lv2TestHost.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/patch/patch.h>
#include <lv2/resize-port/resize-port.h>
#include <lv2/state/state.h>

namespace lv2test
{

namespace
{

// The control input's capacity: room for a few hundred patch:Set messages.
constexpr size_t controlCapacityBytes = 64 * 1024;

// A node that lilv frees when it goes.
struct Node
{
    explicit Node(LilvNode* n) : node(n) {}
    ~Node() { lilv_node_free(node); }
    // Copying is ruled out because two copies would free the same node twice.
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    LilvNode* node;
};

} // namespace

UridMap::UridMap()
{
    // The feature carries this object's address, and the lambdas capture nothing so that they
    // convert to the plain C function pointers that LV2 expects. The map must therefore stay where
    // it was built.
    mapFeature.handle = this;
    mapFeature.map = [](LV2_URID_Map_Handle handle, const char* uri) {
        return static_cast<UridMap*>(handle)->map(uri);
    };
    unmapFeature.handle = this;
    unmapFeature.unmap = [](LV2_URID_Unmap_Handle handle, LV2_URID urid) {
        return static_cast<UridMap*>(handle)->unmap(urid);
    };
}

LV2_URID UridMap::map(const char* uri)
{
    const std::scoped_lock lock(mutex);
    const auto found = ids.find(uri);
    if (found != ids.end())
        return found->second;
    // Each string has its own allocation, so a pointer handed out by unmap() stays valid when the
    // vector grows.
    uris.push_back(std::make_unique<std::string>(uri));
    // The size after the push is the id: the first URI gets 1, the second 2. 0 stays free, since
    // LV2 reserves it for "no URID", and unmap() subtracts the 1 again.
    const auto urid = (LV2_URID) uris.size();
    ids.emplace(uri, urid);
    return urid;
}

const char* UridMap::unmap(LV2_URID urid)
{
    const std::scoped_lock lock(mutex);
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1]->c_str() : nullptr;
}

Features::Features(UridMap& urids, int blockSize) : maxBlockLength(blockSize)
{
    // The option points at the member maxBlockLength rather than holding its value, so this object
    // must not move while a plug-in can read it.
    options.push_back({ LV2_OPTIONS_INSTANCE, 0, urids.map(LV2_BUF_SIZE__maxBlockLength), sizeof(maxBlockLength),
                        urids.map(LV2_ATOM__Int), &maxBlockLength });
    // The all-zero entry ends the array; LV2 options carry no count.
    options.push_back({ LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr });

    // The option and feature lists must be complete before their addresses are taken here and in
    // the loop below, since a later push_back could reallocate them and leave the pointers
    // dangling.
    features = { { LV2_URID__map, &urids.mapFeature },
                 { LV2_URID__unmap, &urids.unmapFeature },
                 { LV2_OPTIONS__options, options.data() },
                 { LV2_BUF_SIZE__boundedBlockLength, nullptr } };
    for (const auto& feature : features)
        pointers.push_back(&feature);
    pointers.push_back(nullptr);
}

Host::Host(const std::string& bundlePath)
{
    world = lilv_world_new();
    std::string folder = bundlePath;
    // A bundle URI must end in a slash, or lilv would not resolve the files inside the bundle
    // relative to it.
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    bundleUri = lilv_new_file_uri(world, nullptr, folder.c_str());
    lilv_world_load_bundle(world, bundleUri);

    const auto* plugins = lilv_world_get_all_plugins(world);
    LILV_FOREACH(plugins, i, plugins)
    {
        const auto* candidate = lilv_plugins_get(plugins, i);
        // If several plug-ins came from this bundle, the last one would win; if none did, plugin
        // stays null and instantiate() returns null.
        if (lilv_node_equals(lilv_plugin_get_bundle_uri(candidate), bundleUri))
            plugin = candidate;
    }
}

Host::~Host()
{
    lilv_node_free(bundleUri);
    lilv_world_free(world);
}

std::string Host::pluginUri() const
{
    return plugin != nullptr ? lilv_node_as_uri(lilv_plugin_get_uri(plugin)) : "";
}

std::unique_ptr<Instance> Host::instantiate(double sampleRate, int blockSize)
{
    if (plugin == nullptr)
        return nullptr;
    auto features = std::make_unique<Features>(urids, blockSize);
    auto* instance = lilv_plugin_instantiate(plugin, sampleRate, features->list());
    if (instance == nullptr)
        return nullptr;
    // The features move into the instance because the plug-in may keep pointers into them, and the
    // state functions need the same list later. They are destroyed only after the destructor has
    // freed the plug-in.
    return std::make_unique<Instance>(*this, std::move(features), instance, blockSize);
}

Instance::Instance(Host& h, std::unique_ptr<Features> f, LilvInstance* i, int size)
    : host(h), features(std::move(f)), instance(i), blockSize(size)
{
    connectPorts();
    lilv_instance_activate(instance);
}

Instance::~Instance()
{
    lilv_instance_deactivate(instance);
    lilv_instance_free(instance);
}

void Instance::connectPorts()
{
    auto* world = host.world;
    const Node audioClass(lilv_new_uri(world, LV2_CORE__AudioPort));
    const Node controlClass(lilv_new_uri(world, LV2_CORE__ControlPort));
    const Node atomClass(lilv_new_uri(world, LV2_ATOM__AtomPort));
    const Node inputClass(lilv_new_uri(world, LV2_CORE__InputPort));
    const Node minimumSize(lilv_new_uri(world, LV2_RESIZE_PORT__minimumSize));

    const auto count = lilv_plugin_get_num_ports(host.plugin);
    // Sized once, before any address is handed out: the plug-in keeps pointers to each slot's
    // samples and control value, which a later resize could invalidate.
    ports.resize(count);
    for (std::uint32_t index = 0; index < count; ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index(host.plugin, index);
        auto& slot = ports[index];
        if (lilv_port_is_a(host.plugin, port, audioClass.node))
        {
            slot.isAudioInput = lilv_port_is_a(host.plugin, port, inputClass.node);
            slot.audio.assign((size_t) blockSize, 0.0f);
            lilv_instance_connect_port(instance, index, slot.audio.data());
        }
        else if (lilv_port_is_a(host.plugin, port, controlClass.node))
        {
            LilvNode* defaultValue = nullptr;
            lilv_port_get_range(host.plugin, port, &defaultValue, nullptr, nullptr);
            // A control port without a default starts at 0.
            slot.control = defaultValue != nullptr ? lilv_node_as_float(defaultValue) : 0.0f;
            lilv_node_free(defaultValue);
            lilv_instance_connect_port(instance, index, &slot.control);
        }
        else if (lilv_port_is_a(host.plugin, port, atomClass.node))
        {
            if (lilv_port_is_a(host.plugin, port, inputClass.node))
            {
                controlPort = index;
                // 64-bit elements give the buffer the 8-byte alignment that atoms require; 65536
                // bytes make 8192 elements.
                controlBuffer.assign(controlCapacityBytes / sizeof(std::uint64_t), 0);
                lilv_instance_connect_port(instance, index, controlBuffer.data());
            }
            else
            {
                // Exactly the size that the bundle asks for: everything the plug-in sends in one
                // block must fit.
                auto* size = lilv_port_get(host.plugin, port, minimumSize.node);
                const auto bytes = size != nullptr ? (size_t) lilv_node_as_int(size) : 8192;
                lilv_node_free(size);
                notifyPort = index;
                // Rounds up to whole 8-byte elements: a request for 8190 bytes gives (8190 + 7) /
                // 8 = 1024 elements, or 8192 bytes.
                notifyBuffer.assign((bytes + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t), 0);
                lilv_instance_connect_port(instance, index, notifyBuffer.data());
            }
        }
    }
}

void Instance::setParameter(const std::string& property, float value)
{
    pendingSets.emplace_back(host.urids.map(property.c_str()), value);
}

void Instance::writeControlInput()
{
    auto& urids = host.urids;
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &urids.mapFeature);
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<std::uint8_t*>(controlBuffer.data()), controlCapacityBytes);

    LV2_Atom_Forge_Frame sequence;
    // Writing the head even with nothing queued gives the plug-in a valid empty sequence, and
    // keeps it from reading the previous block's messages again.
    lv2_atom_forge_sequence_head(&forge, &sequence, 0);
    for (const auto& [property, value] : pendingSets)
    {
        // Every set is stamped with frame 0, the start of the block; sets of the same property
        // stay in the order in which they were queued.
        lv2_atom_forge_frame_time(&forge, 0);
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object(&forge, &object, 0, urids.map(LV2_PATCH__Set));
        lv2_atom_forge_key(&forge, urids.map(LV2_PATCH__property));
        lv2_atom_forge_urid(&forge, property);
        lv2_atom_forge_key(&forge, urids.map(LV2_PATCH__value));
        lv2_atom_forge_float(&forge, value);
        // Closes this object before the next event starts; while its frame is open, whatever is
        // written counts towards its size.
        lv2_atom_forge_pop(&forge, &object);
    }
    lv2_atom_forge_pop(&forge, &sequence);
    pendingSets.clear();
}

std::vector<PatchSet> Instance::run()
{
    prepareBlock();
    process();
    return notifications();
}

void Instance::prepareBlock()
{
    writeControlInput();

    // As hosts do: the output sequence's size is the room the plug-in may write into.
    auto* notify = reinterpret_cast<LV2_Atom_Sequence*>(notifyBuffer.data());
    // The plug-in replaces this header when it writes its sequence, so type and size must be set
    // again before every block. The Chunk type also lets notifications() tell that no sequence was
    // written.
    notify->atom.type = host.urids.map(LV2_ATOM__Chunk);
    // An atom's size leaves out its own 8-byte header: a capacity of 8192 gives 8184.
    notify->atom.size = (std::uint32_t) (notifyCapacity() - sizeof(LV2_Atom));

    // All audio inputs get the same sine. Its phase counts from samplesRun, so it runs on without
    // a jump from block to block.
    for (auto& port : ports)
        if (port.isAudioInput)
            for (int i = 0; i < blockSize; ++i)
                port.audio[(size_t) i] = 0.1f * (float) std::sin(0.05 * (double) (samplesRun + i));
}

void Instance::process()
{
    lilv_instance_run(instance, (std::uint32_t) blockSize);
    samplesRun += blockSize;
}

std::vector<PatchSet> Instance::notifications()
{
    std::vector<PatchSet> received;
    auto& urids = host.urids;
    const auto* notify = reinterpret_cast<const LV2_Atom_Sequence*>(notifyBuffer.data());
    if (notify->atom.type != urids.map(LV2_ATOM__Sequence))
        return received;

    const auto objectType = urids.map(LV2_ATOM__Object);
    const auto setType = urids.map(LV2_PATCH__Set);
    const auto propertyKey = urids.map(LV2_PATCH__property);
    const auto valueKey = urids.map(LV2_PATCH__value);
    const auto uridType = urids.map(LV2_ATOM__URID);
    const auto floatType = urids.map(LV2_ATOM__Float);
    LV2_ATOM_SEQUENCE_FOREACH(notify, event)
    {
        if (event->body.type != objectType)
            continue;
        const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&event->body);
        if (object->body.otype != setType)
            continue;
        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        // A key that the object lacks leaves its pointer null, and the check below then skips the
        // message. The final 0 ends the list of keys.
        lv2_atom_object_get(object, propertyKey, &property, valueKey, &value, 0);
        if (property == nullptr || value == nullptr || property->type != uridType || value->type != floatType)
            continue;
        const auto* uri = urids.unmap(reinterpret_cast<const LV2_Atom_URID*>(property)->body);
        received.push_back({ uri != nullptr ? uri : "", reinterpret_cast<const LV2_Atom_Float*>(value)->body });
    }
    return received;
}

std::string Instance::saveState()
{
    auto& urids = host.urids;
    // No directories and no port-value callback are passed, so the state holds what the plug-in
    // itself saves and no control port values.
    auto* state = lilv_state_new_from_instance(host.plugin, instance, &urids.mapFeature, nullptr, nullptr, nullptr,
                                               nullptr, nullptr, nullptr,
                                               LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features->list());
    if (state == nullptr)
        return {};
    char* text = lilv_state_to_string(host.world, &urids.mapFeature, &urids.unmapFeature, state,
                                      "urn:mottleweft:test-state", nullptr);
    std::string result = text != nullptr ? text : "";
    // lilv allocated the text, so it is copied first and then released with lilv's own function.
    lilv_free(text);
    lilv_state_free(state);
    return result;
}

void Instance::restoreState(const std::string& text)
{
    auto* state = lilv_state_new_from_string(host.world, &host.urids.mapFeature, text.c_str());
    // Text that lilv cannot parse leaves the plug-in's state as it was, and the caller is not
    // told.
    if (state == nullptr)
        return;
    lilv_state_restore(state, instance, nullptr, nullptr, 0, features->list());
    lilv_state_free(state);
}

} // namespace lv2test
