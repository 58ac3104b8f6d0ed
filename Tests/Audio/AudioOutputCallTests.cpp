#include <chrono>
#include <future>
#include <memory>

#include <gtest/gtest.h>

#include "External/AudioQueue/AudioQueue.h"

// A call on the output that returns in time is waited for; one that does not is left on its thread, and the
// caller goes on while it still waits (as a call on a device whose server stopped answering does). Once the
// call returns, its thread ends.
TEST(AudioOutputCall, ACallThatDoesNotReturnInTimeIsLeftWaitingOnItsThread)
{
    bool ran = false;
    EXPECT_TRUE(CallAudioOutputWithin(kAudioOutputCallSeconds, [&ran] { ran = true; }));
    EXPECT_TRUE(ran);

    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto returned = std::make_shared<std::promise<void>>();
    std::future<void> callReturned = returned->get_future();
    EXPECT_FALSE(CallAudioOutputWithin(0.1,
                                       [released, returned]
                                       {
                                           released.wait_for(std::chrono::seconds(60));
                                           returned->set_value();
                                       }));
    EXPECT_EQ(callReturned.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
        << "the caller was let go only once the call returned";
    release.set_value();
    EXPECT_EQ(callReturned.wait_for(std::chrono::seconds(60)), std::future_status::ready);
}
