#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "update/client/Fetcher.h"

// Stands in for the network of an update check: records every request and gives a fixed answer,
// at once or, while held, only after release() or a cancel. A held request waits in slices like the
// HTTPS client does, polling the cancel predicate between them.
class FakeUpdateServer
{
public:
    explicit FakeUpdateServer(quor::ui::update::FetchResult fixedAnswer = {})
        : state(std::make_shared<State>())
    {
        state->answer = std::move(fixedAnswer);
    }

    static quor::ui::update::FetchResult answer(int status, std::string body = {})
    {
        return { true, status, std::move(body) };
    }

    // The fetch function to give the client; it keeps the server's state alive.
    quor::ui::update::Fetcher fetcher() const
    {
        return [shared = state](const std::string& url, const quor::ui::update::CancelPredicate& cancelled)
        {
            std::unique_lock<std::mutex> lock(shared->mutex);
            shared->urls.push_back(url);
            shared->changed.notify_all();

            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (shared->holding && std::chrono::steady_clock::now() < giveUp)
            {
                lock.unlock();
                if (cancelled())
                {
                    lock.lock();
                    shared->sawCancel = true;
                    break;
                }
                lock.lock();
                shared->changed.wait_for(lock, waitSlice, [&] { return !shared->holding; });
            }
            return shared->answer;
        };
    }

    // Makes the following requests wait until release() or until their check is cancelled.
    void hold()
    {
        const std::lock_guard<std::mutex> lock(state->mutex);
        state->holding = true;
    }

    void release()
    {
        const std::lock_guard<std::mutex> lock(state->mutex);
        state->holding = false;
        state->changed.notify_all();
    }

    // Waits up to two seconds until at least count requests arrived.
    bool waitForRequests(std::size_t count) const
    {
        std::unique_lock<std::mutex> lock(state->mutex);
        return state->changed.wait_for(lock, std::chrono::seconds(2),
                                       [&] { return state->urls.size() >= count; });
    }

    std::vector<std::string> urls() const
    {
        const std::lock_guard<std::mutex> lock(state->mutex);
        return state->urls;
    }

    // Whether a held request returned because its check was cancelled.
    bool sawCancel() const
    {
        const std::lock_guard<std::mutex> lock(state->mutex);
        return state->sawCancel;
    }

    static constexpr auto waitSlice = std::chrono::milliseconds(100);

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable changed;
        quor::ui::update::FetchResult answer;
        std::vector<std::string> urls;
        bool holding = false;
        bool sawCancel = false;
    };

    std::shared_ptr<State> state;
};

// Polls until snapshotOf() leaves the checking state, for at most two seconds; returns the last value.
template <typename Snapshotter>
auto waitUntilSettled(Snapshotter snapshotOf, int checkingState)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    auto snapshot = snapshotOf();
    while (static_cast<int>(snapshot.state) == checkingState && std::chrono::steady_clock::now() < giveUp)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        snapshot = snapshotOf();
    }
    return snapshot;
}

// Calls recheck() until snapshotOf() shows a running check, for at most two seconds. A worker
// publishes its result a moment before it counts as ended, and a recheck in that moment starts
// nothing; so the server should be holding its answers, or the running check may end unseen.
template <typename Recheck, typename Snapshotter>
bool recheckUntilChecking(Recheck recheck, Snapshotter snapshotOf, int checkingState)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;)
    {
        recheck();
        if (static_cast<int>(snapshotOf().state) == checkingState)
            return true;
        if (std::chrono::steady_clock::now() >= giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
