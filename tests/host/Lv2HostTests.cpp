// The built LV2 bundle in a host on lilv, as Ardour, jalv and Carla load it: what the bundle tells
// of the plug-in and its maintainer, what the host learns of the plug-in's parameter values from its
// notify port after instantiation, after a restored state and after the host's own sets, and that
// the plug-in's processing call allocates nothing while it reports them.

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "host/Lv2TestHost.h"
#include "support/AllocationCounter.h"
#include "support/ExpectedParameters.h"
#include "support/StateValues.h"

namespace
{

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// What the notify port said, by parameter id: every value in the order it came.
using Received = std::map<std::string, std::vector<float>>;

class Lv2Host : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(host.plugin, nullptr) << "no plug-in in " MOTTLEWEFT_LV2_BUNDLE;
        plugin = instantiate();
        ASSERT_NE(plugin, nullptr);
    }

    std::unique_ptr<lv2test::Instance> instantiate() { return host.instantiate(sampleRate, blockSize); }

    std::string property(const std::string& id) const { return host.pluginUri() + ":" + id; }

    // The messages by parameter id; a property that is no parameter of this plug-in keeps its URI.
    Received byId(const std::vector<lv2test::PatchSet>& messages) const
    {
        const auto prefix = property("");
        Received result;
        for (const auto& message : messages)
        {
            const auto ours = message.property.rfind(prefix, 0) == 0;
            result[ours ? message.property.substr(prefix.size()) : message.property].push_back(message.value);
        }
        return result;
    }

    // Runs blocks, as a host does in real time, until every id of `wanted` has come, for at most
    // ten seconds; returns everything that came.
    Received runUntilArrived(lv2test::Instance& instance, const std::vector<std::string>& wanted)
    {
        Received all;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;)
        {
            for (auto& [id, values] : byId(instance.run()))
                all[id].insert(all[id].end(), values.begin(), values.end());
            bool complete = true;
            for (const auto& id : wanted)
                complete = complete && all.count(id) != 0;
            if (complete || std::chrono::steady_clock::now() > deadline)
                return all;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Every parameter once, with the value that value(host index, row) gives.
    template <typename Value>
    static void expectEveryParameterOnce(const Received& received, Value&& value)
    {
        const auto table = expected::hostOrder();
        EXPECT_EQ(received.size(), table.size());
        for (size_t index = 0; index < table.size(); ++index)
        {
            const auto& id = table[index].id;
            SCOPED_TRACE(id);
            const auto found = received.find(id);
            ASSERT_TRUE(found != received.end()) << "never arrived";
            ASSERT_EQ(found->second.size(), 1u);
            EXPECT_NEAR(found->second[0], value(index, table[index].row), 1.0e-4f);
        }
    }

    lv2test::Host host { MOTTLEWEFT_LV2_BUNDLE };
    std::unique_ptr<lv2test::Instance> plugin;
};

// The text of a node that lilv hands over, and frees.
std::string textOf(LilvNode* node)
{
    std::string text = node != nullptr ? lilv_node_as_string(node) : "";
    lilv_node_free(node);
    return text;
}

TEST_F(Lv2Host, BundleSaysWhatThePluginDoesAndWhereToWrite)
{
    const auto name = textOf(lilv_plugin_get_name(host.plugin));
    EXPECT_EQ(name, "Mottleweft");

    LilvNode* descriptionKey = lilv_new_uri(host.world, "http://usefulinc.com/ns/doap#description");
    const auto description =
        textOf(lilv_world_get(host.world, lilv_plugin_get_uri(host.plugin), descriptionKey, nullptr));
    lilv_node_free(descriptionKey);
    EXPECT_NE(description, name);
    EXPECT_GT(description.size(), 20u) << description;
    EXPECT_EQ(description.find('\n'), std::string::npos) << description;

    // Hosts open the maintainer's address as a link; without its scheme it is a file next to the
    // bundle.
    EXPECT_EQ(textOf(lilv_plugin_get_author_email(host.plugin)), "mailto:support@korrab.invalid");
}

TEST_F(Lv2Host, EveryParameterArrivesWithItsDefaultInTheFirstBlock)
{
    expectEveryParameterOnce(byId(plugin->run()),
                             [](size_t, const expected::Parameter& row) { return row.defaultValue; });

    // Once: the blocks after it are quiet.
    EXPECT_TRUE(plugin->run().empty());
}

TEST_F(Lv2Host, RestoredStateArrivesInFull)
{
    // The state changes every other parameter; the rest keep their defaults.
    const auto table = expected::hostOrder();
    const auto restoredValue = [](size_t index, const expected::Parameter& row) {
        return index % 2 == 0 ? expected::distinctLegalValue(row, index) : row.defaultValue;
    };
    plugin->run();
    for (size_t index = 0; index < table.size(); index += 2)
        plugin->setParameter(property(table[index].id), restoredValue(index, table[index].row));
    plugin->run();
    const auto state = plugin->saveState();
    ASSERT_FALSE(state.empty());

    auto second = instantiate();
    ASSERT_NE(second, nullptr);
    second->run();
    ASSERT_TRUE(second->run().empty());

    second->restoreState(state);
    expectEveryParameterOnce(byId(second->run()), restoredValue);
}

TEST_F(Lv2Host, HostSetsComeBackAsTheValuesThePluginHolds)
{
    const struct
    {
        const char* id;
        float sent, held;
    } cases[] = {
        { "bandCenter0", 1234.4f, 1234.0f },     // an interval of 1 Hz
        { "bandWidth3", 33.333f, 33.3f },        // 0.1 %
        { "masterOut", -6.04f, -6.0f },          // 0.1 dB
        { "grainSyncNum1", 3.4f, 3.0f },         // an integer
        { "gateOn2", 0.7f, 1.0f },               // a switch
        { "lfoShape0", 2.6f, 3.0f },             // a choice by its index
    };

    plugin->run();
    std::vector<std::string> ids;
    for (const auto& c : cases)
    {
        plugin->setParameter(property(c.id), c.sent);
        ids.push_back(c.id);
    }
    const auto received = runUntilArrived(*plugin, ids);

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        const auto found = received.find(c.id);
        if (found == received.end())
        {
            ADD_FAILURE() << "never came back";
            continue;
        }
        EXPECT_NEAR(found->second.back(), c.held, 1.0e-4f);
    }
}

TEST_F(Lv2Host, ProcessingAllocatesNothingWhileValuesAreReported)
{
    const auto table = expected::hostOrder();
    long allocations = 0;
    long releases = 0;
    const auto countedBlock = [&](lv2test::Instance& instance) {
        instance.prepareBlock();
        {
            const testsupport::ThreadAllocationCounter counter;
            instance.process();
            allocations += counter.allocationCount();
            releases += counter.deallocationCount();
        }
        return byId(instance.notifications());
    };

    // The first block reports every value.
    EXPECT_EQ(countedBlock(*plugin).size(), table.size());

    // Host sets, on and off the parameters' intervals, and their settled values coming back.
    plugin->setParameter(property("grainSyncNum0"), 7.0f);
    plugin->setParameter(property("grainSyncDen0"), 5.5f);
    countedBlock(*plugin);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool settledValueCame = false;
    while (!settledValueCame && std::chrono::steady_clock::now() < deadline)
    {
        settledValueCame = countedBlock(*plugin).count("grainSyncDen0") != 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(settledValueCame);

    // A restored state: restoring is no audio-thread work, the block after it is.
    const auto state = plugin->saveState();
    auto second = instantiate();
    ASSERT_NE(second, nullptr);
    countedBlock(*second);
    second->restoreState(state);
    EXPECT_EQ(countedBlock(*second).size(), table.size());

    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(releases, 0);
}

} // namespace
