// Thread queue operations: ids packed at the front, -1 ending the queue.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kernel/bios_threads.h"

namespace {

// Tests the ThreadQueue helpers on plain arrays. queueOf builds a queue from InitQueue plus the
// given ids, and front reads ids up to the first -1. fullQueue fills every place with its index,
// leaving no -1 marker. The table test applies each operation and then requires -1 in every place
// after the packed ids, so a stale id left behind fails it. The other tests cover the last place
// of a full queue and show that IsPresentInQueue looks past the marker.
ThreadQueue queueOf(const std::vector<s16>& ids) {
    ThreadQueue q;
    InitQueue(q);
    for (size_t i = 0; i < ids.size(); ++i) q.Ids[i] = ids[i];
    return q;
}

// Stops at the first -1; if the queue holds no -1, every place is returned.
std::vector<s16> front(const ThreadQueue& q) {
    std::vector<s16> ids;
    for (s16 id : q.Ids) {
        if (id == -1) break;
        ids.push_back(id);
    }
    return ids;
}

// No place is left at -1; place 255 holding 255 in the tests below is its last id.
ThreadQueue fullQueue() {
    ThreadQueue q;
    for (int i = 0; i < THREAD_QUEUE_SIZE; ++i) q.Ids[i] = s16(i);
    return q;
}

TEST(ThreadQueue, OperationsKeepIdsPackedAtTheFront) {
    struct Case {
        const char* name;
        std::vector<s16> before;
        std::function<void(ThreadQueue&)> operation;
        std::vector<s16> after;
    };
    const Case cases[] = {
        {"add last to empty", {}, [](ThreadQueue& q) { AddLastQueue(q, 4); }, {4}},
        {"add last", {1, 2}, [](ThreadQueue& q) { AddLastQueue(q, 3); }, {1, 2, 3}},
        {"add first", {1, 2}, [](ThreadQueue& q) { AddFirstQueue(q, 9); }, {9, 1, 2}},
        {"remove first", {1, 2, 3}, [](ThreadQueue& q) { RemoveFirstQueue(q); }, {2, 3}},
        {"remove first of empty", {}, [](ThreadQueue& q) { RemoveFirstQueue(q); }, {}},
        {"rotate", {1, 2, 3}, [](ThreadQueue& q) { RotateLeftQueue(q); }, {2, 3, 1}},
        {"rotate one", {5}, [](ThreadQueue& q) { RotateLeftQueue(q); }, {5}},
        {"rotate empty", {}, [](ThreadQueue& q) { RotateLeftQueue(q); }, {}},
        {"remove by id middle", {1, 2, 3}, [](ThreadQueue& q) { RemoveByIDQueue(q, 2); }, {1, 3}},
        {"remove by id first match only", {7, 2, 7}, [](ThreadQueue& q) { RemoveByIDQueue(q, 7); }, {2, 7}},
        {"remove absent id", {1, 2}, [](ThreadQueue& q) { RemoveByIDQueue(q, 5); }, {1, 2}},
    };
    for (const Case& c : cases) {
        ThreadQueue q = queueOf(c.before);
        c.operation(q);
        EXPECT_EQ(front(q), c.after) << c.name;
        for (size_t i = c.after.size(); i < THREAD_QUEUE_SIZE; ++i) ASSERT_EQ(q.Ids[i], -1) << c.name << " at " << i;
    }
}

TEST(ThreadQueue, FullQueueEdges) {
    ThreadQueue q = fullQueue();
    AddLastQueue(q, 999);
    // Place 255 still holds 255, so AddLastQueue dropped 999 and changed nothing.
    EXPECT_EQ(q.Ids[255], 255) << "no room: nothing added";

    q = fullQueue();
    AddFirstQueue(q, 999);
    EXPECT_EQ(q.Ids[0], 999);
    // AddFirstQueue shifts every id back one place, so the old last id falls off and 254 ends in
    // place 255.
    EXPECT_EQ(q.Ids[255], 254) << "the last element is lost";

    q = fullQueue();
    RemoveByIDQueue(q, 999);
    EXPECT_EQ(q.Ids[254], 254);
    EXPECT_EQ(q.Ids[255], -1) << "the last element is cleared even when the id is absent";
}

TEST(ThreadQueue, PresenceLooksAtEveryPlace) {
    ThreadQueue q = queueOf({3, 4});
    EXPECT_EQ(IsPresentInQueue(q, 4), 1);
    EXPECT_EQ(IsPresentInQueue(q, 5), 0);
    q.Ids[200] = 5;  // beyond the end marker still counts
    EXPECT_EQ(IsPresentInQueue(q, 5), 1);
}

}  // namespace
