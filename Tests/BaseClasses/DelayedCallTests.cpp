#include "Runtime/BaseClasses/DelayedCallManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"

#include <gtest/gtest.h>

namespace
{
struct FakeGameClock : GameClock
{
    double time = 0.0;
    int frame = 0;
    double GetCurTime() const override { return time; }
    int GetFrameCount() const override { return frame; }
};

Object* NewObjectForTest()
{
    return Object::Produce(ClassID(EditorExtension));
}

std::vector<std::string> gRuns;
std::vector<std::string> gCleanups;

struct Note
{
    std::string name;
};

void Record(Object*, void* userData)
{
    gRuns.push_back(static_cast<Note*>(userData)->name);
}

void RecordCleanup(void* userData)
{
    gCleanups.push_back(static_cast<Note*>(userData)->name);
}

class DelayedCalls : public testing::Test
{
protected:
    void SetUp() override
    {
        gRuns.clear();
        gCleanups.clear();
        Object::InitializeAllClasses();
        SetGameClock(&m_Clock);
        m_Manager = static_cast<DelayedCallManager*>(Object::Produce(ClassID(DelayedCallManager)));
        m_Target = NewObjectForTest();
    }

    void TearDown() override
    {
        DeleteObject(m_Manager);
        DeleteObject(m_Target);
        SetGameClock(nullptr);
    }

    void Add(Note& note, float delay, int mode, float repeatRate = 0.0f, bool cleanup = false)
    {
        m_Manager->AddDelayedCall(Record, m_Target, delay, &note, repeatRate,
                                  cleanup ? RecordCleanup : nullptr, mode);
    }

    FakeGameClock m_Clock;
    DelayedCallManager* m_Manager = nullptr;
    Object* m_Target = nullptr;
};

TEST_F(DelayedCalls, DueCallsRunByLeadThenInTheOrderAdded)
{
    Note a{"a"}, b{"b"}, c{"c"}, d{"d"}, e{"e"};
    Add(a, 0.0f, 3);
    Add(b, -10.0f, 3);
    Add(c, 0.0f, 3);
    Add(d, -1000.0f, 3);
    Add(e, 0.5f, 3); // not due yet
    m_Manager->Update(2);
    EXPECT_EQ(gRuns, (std::vector<std::string>{"d", "b", "a", "c"}));
    EXPECT_EQ(m_Manager->GetCallCount(), 1u);
}

struct ModeCase
{
    int callMode;
    int walkMask;
    bool runs;
};

class DelayedCallModes : public DelayedCalls, public testing::WithParamInterface<ModeCase>
{
};

TEST_P(DelayedCallModes, WalkRunsOnlyCallsSharingItsBit)
{
    Note note{"n"};
    Add(note, 0.0f, GetParam().callMode);
    m_Manager->Update(GetParam().walkMask);
    EXPECT_EQ(gRuns.size(), GetParam().runs ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Masks, DelayedCallModes,
                         testing::Values(ModeCase{3, 1, true}, ModeCase{3, 2, true}, ModeCase{3, 4, false},
                                         ModeCase{7, 4, true}, ModeCase{1, 2, false}, ModeCase{32, 2, false},
                                         ModeCase{32, 32, true}, ModeCase{16, 16, true}));

Note gAddedInWalk{"added"};

void AddAnotherCall(Object* object, void*)
{
    gRuns.push_back("adder");
    GetDelayedCallManager()->AddDelayedCall(Record, object, 0.0f, &gAddedInWalk, 0.0f, nullptr, 2);
}

TEST_F(DelayedCalls, CallAddedDuringAWalkWaitsForTheNextWalk)
{
    GetManagerTable().m_Managers[kDelayedCallManagerSlot] = m_Manager;
    m_Manager->AddDelayedCall(AddAnotherCall, m_Target, 0.0f, nullptr, 0.0f, nullptr, 2);
    m_Manager->Update(2); // after Update
    EXPECT_EQ(gRuns, (std::vector<std::string>{"adder"}));
    m_Manager->Update(2); // after LateUpdate, same frame
    EXPECT_EQ(gRuns, (std::vector<std::string>{"adder", "added"}));
}

TEST_F(DelayedCalls, NextFrameBitHoldsTheCallUntilTheFollowingFrame)
{
    Note note{"step"};
    m_Clock.frame = 7;
    Add(note, 0.0f, 10);
    m_Manager->Update(2);
    m_Manager->Update(2);
    EXPECT_TRUE(gRuns.empty());
    m_Clock.frame = 8;
    m_Clock.time = 0.02;
    m_Manager->Update(2);
    EXPECT_EQ(gRuns.size(), 1u);
}

TEST_F(DelayedCalls, LaggingRepeatingCallRunsOncePerWalk)
{
    Note note{"tick"};
    Add(note, 0.25f, 3, 0.25f, true);
    // The clock is 1 s past the first due time: the call is due 5 more times (0.25 .. 1.25), but as the only
    // record it runs at most once per walk.
    m_Clock.time = 1.25;
    std::vector<size_t> runsPerWalk;
    for (int walk = 0; walk < 6; ++walk)
    {
        const size_t before = gRuns.size();
        m_Manager->Update(2);
        runsPerWalk.push_back(gRuns.size() - before);
    }
    EXPECT_EQ(runsPerWalk, (std::vector<size_t>{1, 1, 1, 1, 1, 0}));
    // A repeating call keeps its clean-up for when it is cancelled.
    EXPECT_TRUE(gCleanups.empty());
    m_Manager->CancelDelayedCall(m_Target->GetInstanceID(), Record);
    EXPECT_EQ(gCleanups, (std::vector<std::string>{"tick"}));
}

TEST_F(DelayedCalls, RepeatingCallRunsAgainWhenItsCopySortsBehindTheCursor)
{
    Note tick{"tick"}, late{"late"};
    Add(tick, 0.25f, 3, 0.25f);
    Add(late, 0.3f, 1); // due, next in line, never matches walk 2
    m_Clock.time = 1.0;
    m_Manager->Update(2);
    // The cursor holds "late" (0.3) while "tick" runs: its copy (0.5) sorts behind it and is reached; the
    // next copy (0.75) is last in the list and waits for the next walk.
    EXPECT_EQ(gRuns, (std::vector<std::string>{"tick", "tick"}));
}

struct CancelNext
{
    Note note;
    int targetID;
};

Note gVictim{"victim"};

void CancelTheNextCall(Object*, void* userData)
{
    auto* self = static_cast<CancelNext*>(userData);
    gRuns.push_back(self->note.name);
    GetDelayedCallManager()->CancelDelayedCall(self->targetID, Record);
}

TEST_F(DelayedCalls, CancellingTheNextRecordDuringAWalkKeepsTheWalkGoing)
{
    GetManagerTable().m_Managers[kDelayedCallManagerSlot] = m_Manager;
    CancelNext canceller{{"canceller"}, m_Target->GetInstanceID()};
    Note after{"after"};
    Object* other = NewObjectForTest();
    m_Manager->AddDelayedCall(CancelTheNextCall, m_Target, -5.0f, &canceller, 0.0f, nullptr, 2);
    Add(gVictim, -4.0f, 2, 0.0f, true);
    m_Manager->AddDelayedCall(Record, other, -3.0f, &after, 0.0f, nullptr, 2);
    m_Manager->Update(2);
    EXPECT_EQ(gRuns, (std::vector<std::string>{"canceller", "after"}));
    EXPECT_EQ(gCleanups, (std::vector<std::string>{"victim"}));
    EXPECT_EQ(m_Manager->GetCallCount(), 0u);
    DeleteObject(other);
}

bool MatchName(void* userData, void* matchData)
{
    return static_cast<Note*>(userData)->name == static_cast<const char*>(matchData);
}

TEST_F(DelayedCalls, CancelWithMatchRemovesOnlyAcceptedRecords)
{
    Note keep{"keep"}, drop{"drop"};
    Add(keep, 1.0f, 3, 0.0f, true);
    Add(drop, 1.0f, 3, 0.0f, true);
    Add(drop, 2.0f, 3, 0.0f, true);
    const int id = m_Target->GetInstanceID();
    char dropName[] = "drop";
    char keepName[] = "keep";
    ASSERT_TRUE(m_Manager->HasDelayedCall(id, Record, MatchName, dropName));
    m_Manager->CancelDelayedCall(id, Record, MatchName, dropName);
    EXPECT_FALSE(m_Manager->HasDelayedCall(id, Record, MatchName, dropName));
    EXPECT_TRUE(m_Manager->HasDelayedCall(id, Record, MatchName, keepName));
    EXPECT_EQ(gCleanups, (std::vector<std::string>{"drop", "drop"}));
    // Another object's calls are never matched.
    EXPECT_FALSE(m_Manager->HasDelayedCall(id + 2, Record));
    // The kept call's clean-up reads its note, which dies with this test.
    m_Manager->ClearAll();
}

void Other(Object*, void*) {}

TEST_F(DelayedCalls, CancelPairRemovesBothCallbacksOfTheObjectOnly)
{
    Note a{"a"}, b{"b"};
    Object* other = NewObjectForTest();
    Add(a, 1.0f, 10, 0.0f, true);
    m_Manager->AddDelayedCall(Other, m_Target, 1.0f, &b, 0.0f, RecordCleanup, 10);
    m_Manager->AddDelayedCall(Record, other, 1.0f, &a, 0.0f, nullptr, 10);
    m_Manager->CancelDelayedCallPair(m_Target->GetInstanceID(), Record, Other);
    EXPECT_EQ(gCleanups, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(m_Manager->GetCallCount(), 1u);
    DeleteObject(other);
}

TEST_F(DelayedCalls, CallOfADestroyedObjectOnlyCleansUp)
{
    Note note{"gone"};
    Object* doomed = NewObjectForTest();
    m_Manager->AddDelayedCall(Record, doomed, 0.0f, &note, 0.0f, RecordCleanup, 3);
    m_Manager->AddDelayedCall(Record, 0, 0.0f, &note, 0.0f, RecordCleanup, 3);
    DeleteObject(doomed);
    m_Manager->Update(2);
    EXPECT_TRUE(gRuns.empty());
    EXPECT_EQ(gCleanups, (std::vector<std::string>{"gone", "gone"}));
    EXPECT_EQ(m_Manager->GetCallCount(), 0u);
}

TEST_F(DelayedCalls, DestroyingTheManagerCleansUpEveryCall)
{
    Note a{"a"}, b{"b"};
    Add(a, 5.0f, 3, 1.0f, true);
    Add(b, 0.0f, 3, 0.0f, true);
    Add(b, 0.0f, 3, 0.0f, false); // no clean-up to run
    DeleteObject(m_Manager);
    m_Manager = nullptr;
    EXPECT_EQ(gCleanups, (std::vector<std::string>{"b", "a"}));
}

struct Stuck
{
    int runs = 0;
    int runsThisFrame = 0;
    int mostInAFrame = 0;
};

int gStuckRuns = 0;

// Counts; past 100 runs in all it cancels every such call, so that a walk that would never end does.
void CountStuckRun(Object* object, void* userData)
{
    auto* stuck = static_cast<Stuck*>(userData);
    ++stuck->runs;
    stuck->mostInAFrame = std::max(stuck->mostInAFrame, ++stuck->runsThisFrame);
    if (++gStuckRuns > 100)
        GetDelayedCallManager()->CancelDelayedCall(object->GetInstanceID(), CountStuckRun);
}

// A repeating call whose rate cannot move its time (infinitely far back, or so far from 0 that the rate is
// below what the float can add) runs at most once a frame, whichever walks of it pass; two such calls no
// longer run each other again and again in one walk.
TEST_F(DelayedCalls, RepeatingCallWhoseRateCannotMoveItsTimeRunsOnceAFrame)
{
    GetManagerTable().m_Managers[kDelayedCallManagerSlot] = m_Manager;
    gStuckRuns = 0;
    // At 2^20 s (some 12 days of play) a float time moves by 0.0625 s at least: 0.01 s is lost.
    m_Clock.time = 1048576.0;
    Stuck first, second, far, late;
    const float delays[] = {-INFINITY, -INFINITY, -1e30f, 0.0f};
    Stuck* notes[] = {&first, &second, &far, &late};
    for (int i = 0; i < 4; ++i)
        m_Manager->AddDelayedCall(CountStuckRun, m_Target, delays[i], notes[i], i == 3 ? 0.01f : 1.0f,
                                  nullptr, 3);
    for (int frame = 1; frame <= 5; ++frame)
    {
        m_Clock.frame = frame;
        for (Stuck* stuck : notes)
            stuck->runsThisFrame = 0;
        // Two fixed steps, then after Update and after LateUpdate.
        for (int mask : {1, 1, 2, 2})
            m_Manager->Update(mask);
    }
    for (Stuck* stuck : notes)
    {
        EXPECT_EQ(stuck->runs, 5);
        EXPECT_EQ(stuck->mostInAFrame, 1);
    }
    m_Manager->CancelDelayedCall(m_Target->GetInstanceID(), CountStuckRun);
    GetManagerTable().m_Managers[kDelayedCallManagerSlot] = nullptr;
}

TEST_F(DelayedCalls, NotANumberDelayHoldsBackOnlyItself)
{
    Note bad{"bad"}, good{"good"};
    Add(bad, std::numeric_limits<float>::quiet_NaN(), 3);
    Add(good, 0.0f, 3);
    m_Manager->Update(2);
    EXPECT_EQ(gRuns, (std::vector<std::string>{"good"}));
}

} // namespace
