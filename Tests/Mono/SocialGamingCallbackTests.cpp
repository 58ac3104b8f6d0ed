#include "PlatformShell/Linux/SocialGamingBridge.h"

#include "Runtime/Mono/ManagedBuildFolder.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Mono/MonoTestFixture.h"

namespace
{
class SocialGamingCallbackTest : public ScriptTest
{
protected:
    std::string TakeCalls()
    {
        MonoImage* image = m_Scene->manager->GetAssemblyImage(2);
        MonoClass* klass = mono_class_from_name(image, "", "OpenFeint");
        MonoMethod* take = klass != nullptr ? mono_class_get_method_from_name(klass, "Take", 0) : nullptr;
        if (take == nullptr)
            return "<no OpenFeint.Take>";
        return MonoStringToStdString(
            reinterpret_cast<MonoString*>(mono_runtime_invoke(take, nullptr, nullptr, nullptr)));
    }
};

TEST_F(SocialGamingCallbackTest, EveryCallbackReachesItsManagedMethodWithItsArguments)
{
    SocialGamingCallbacks callbacks;
    ASSERT_TRUE(BindManagedSocialGamingCallbacks(ManagedBuildFolder() + "/ZelvoTestScripts.dll", callbacks));
    TakeCalls();
    callbacks.generalEvent(4);
    callbacks.deferredResult(3, true);
    callbacks.notification("Hi there", 2, 7);
    callbacks.userLogIn(1, "u-9");
    callbacks.startedChallenge("Race", 6000000001LL, "Beat me", true);
    callbacks.followingResult(true, false);
    callbacks.challengeDefinitionResult(false);
    EXPECT_EQ(TakeCalls(), "general 4;deferred 3 True;notification Hi there 2 7;login 1 u-9;"
                           "started Race 6000000001 Beat me True;following True False;definition False;");
    // A callback that throws is logged; the bridge goes on.
    LogCapture log;
    callbacks.downloadCloudBlobResult(true);
    EXPECT_TRUE(log.Contains("thrown by a callback"));
    EXPECT_EQ(TakeCalls(), "download True;");
}

TEST_F(SocialGamingCallbackTest, AnAssemblyThatCannotBeOpenedIsLogged)
{
    SocialGamingCallbacks callbacks;
    LogCapture log;
    EXPECT_FALSE(BindManagedSocialGamingCallbacks("/nonexistent/first pass.dll", callbacks));
    EXPECT_TRUE(log.Contains("OpenFeint error: could not open the assembly"));
    EXPECT_FALSE(callbacks.generalEvent);
}
} // namespace
