// Work posted from other threads runs on the UI thread.
#include <gtest/gtest.h>

#include <thread>

#include "platform/ui/HeadlessHost.h"
#include "tests/platform/ui/TestDialogs.h"

using namespace platform::ui;
using namespace testui;

namespace {

TEST(PostFromThread, MessagesFromAWorkerRunOnTheUiThread) {
    HeadlessHost host;
    ScopedHost useHost(host);
    TestDialog dlg;
    ASSERT_TRUE(dlg.Create());
    std::thread worker([&] {
        for (std::uintptr_t i = 1; i <= 100; ++i) dlg.PostMessage(WM_TEST_PACKET, i);
    });
    // Joining first puts all 100 posts in the queue before the drain, which makes the count below
    // exact.
    worker.join();
    EXPECT_EQ(dlg.lastPacket, 0u);  // nothing runs until the UI thread drains
    EXPECT_EQ(host.DrainPosted(), 100);
    EXPECT_EQ(dlg.lastPacket, 100u);  // in order
    EXPECT_TRUE(dlg.packetOnUiThread);
    dlg.DestroyWindow();
}

// The inner scope destroys the dialog while its message is still queued, so the drain meets a
// message whose target no longer exists. It is still counted as one.
TEST(PostFromThread, MessageToADialogThatIsGoneIsDropped) {
    HeadlessHost host;
    ScopedHost useHost(host);
    {
        TestDialog dlg;
        ASSERT_TRUE(dlg.Create());
        std::thread worker([&] { dlg.PostMessage(WM_TEST_PACKET, 7); });
        worker.join();
        dlg.DestroyWindow();
    }
    EXPECT_EQ(host.DrainPosted(), 1);  // ran, and touched nothing
}

TEST(PostFromThread, WorkersRacingWithTheUiThread) {
    HeadlessHost host;
    ScopedHost useHost(host);
    int sum = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&] {
            // The increment needs no lock because posted work runs inside DrainPosted, on this
            // thread alone. Four workers with 250 posts each give 1000.
            for (int i = 0; i < 250; ++i) GetHost().Post([&] { ++sum; });
        });
    int ran = 0;
    while (ran < 1000) {
        host.WaitForPosted(1, 1000);
        // A drain may catch only part of the posts while workers are still adding more, so the
        // counts are summed until all have run.
        ran += host.DrainPosted();
    }
    for (auto& w : workers) w.join();
    EXPECT_EQ(sum, 1000);
}

}  // namespace
