// Tween sequences: time lines, the node pool and its counter, sequence ids, TweenJump.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "PelluxRunTime/tween/tween_ext.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "tests/platform/tween/tween_fixture.h"

namespace sm::test {
namespace {

enum class Op { Append, Join, Insert, Wait, Section, Scale };

struct Step {
  Op op;
  const char* name;  // the item's name (sections too); unused for Wait and Scale
  float value;       // seconds: duration, wait or section length; the factor for Scale
};

struct Expect {
  const char* name;
  float start;
  float duration;
};

struct TimeLineCase {
  const char* title;
  std::vector<Step> steps;
  std::vector<Expect> expect;
};

class Sequence : public TweenWorld {
 protected:
  /// Builds the steps on a new sequence; returns each item's descriptor by name.
  std::map<std::string, TweenDescr> Build(const std::vector<Step>& steps) {
    std::map<std::string, TweenDescr> items;
    TweenSequence seq = TweenSequence::New();
    for (const Step& s : steps) {
      TweenDescr d;
      switch (s.op) {
        case Op::Append: seq.append(d = engine().Value(nullptr, 0.0f, s.value, s.value)); break;
        case Op::Join: seq.join(d = engine().Value(nullptr, 0.0f, s.value, s.value)); break;
        case Op::Insert: seq.insert(d = engine().Value(nullptr, 0.0f, s.value, s.value)); break;
        case Op::Wait: seq.append(s.value); break;
        case Op::Section:
          seq.appendSection(s.value);
          d = seq.current().previous().tween();
          break;
        case Op::Scale: seq.setScale(s.value); break;
      }
      if (d.id() >= 0) items[s.name] = d;
    }
    return items;
  }
};

TEST_F(Sequence, TimeLines) {
  const TimeLineCase cases[] = {
      {"worked example",
       {{Op::Append, "A", 1}, {Op::Join, "B", 3}, {Op::Append, "C", 1}, {Op::Section, "S", 2}, {Op::Join, "D", 0.5f},
        {Op::Append, "E", 1}},
       {{"A", 0, 1}, {"B", 0, 3}, {"C", 1, 1}, {"S", 2, 2}, {"D", 2, 0.5f}, {"E", 4, 1}}},
      {"appends follow each other",
       {{Op::Append, "A", 1}, {Op::Append, "B", 2}, {Op::Append, "C", 1}},
       {{"A", 0, 1}, {"B", 1, 2}, {"C", 3, 1}}},
      {"joins run with the appended item; the next append waits for it alone",
       {{Op::Append, "A", 2}, {Op::Join, "B", 1}, {Op::Join, "C", 3}, {Op::Append, "D", 1}},
       {{"A", 0, 2}, {"B", 0, 1}, {"C", 0, 3}, {"D", 2, 1}}},
      {"a join with nothing appended starts at 0, and so does the append after it",
       {{Op::Join, "A", 1}, {Op::Append, "B", 1}},
       {{"A", 0, 1}, {"B", 0, 1}}},
      {"a wait moves the next item on",
       {{Op::Wait, "", 1.5f}, {Op::Append, "A", 1}},
       {{"A", 1.5f, 1}}},
      {"insert takes an append's start without recording it",
       {{Op::Append, "A", 1}, {Op::Insert, "B", 2}, {Op::Append, "C", 1}},
       {{"A", 0, 1}, {"B", 1, 2}, {"C", 2, 1}}},
      {"a section counts as an appended item",
       {{Op::Section, "S", 1}, {Op::Join, "A", 0.5f}, {Op::Append, "B", 1}},
       {{"S", 0, 1}, {"A", 0, 0.5f}, {"B", 1, 1}}},
      {"setScale scales starts and durations",
       {{Op::Append, "A", 1}, {Op::Append, "B", 1}, {Op::Scale, "", 2}},
       {{"A", 0, 2}, {"B", 2, 2}}},
  };
  for (const TimeLineCase& c : cases) {
    auto items = Build(c.steps);
    for (const Expect& e : c.expect) {
      ASSERT_TRUE(items.count(e.name)) << c.title << ": " << e.name;
      EXPECT_FLOAT_EQ(items[e.name].delay(), e.start) << c.title << ": start of " << e.name;
      EXPECT_FLOAT_EQ(items[e.name].duration(), e.duration) << c.title << ": duration of " << e.name;
    }
    for (auto& [name, d] : items) engine().Cancel(d.id());
  }
}

TEST_F(Sequence, TheWorkedTimeLinePlaysItsItemsAtTheirStartTimes) {
  std::map<std::string, float> started;
  TweenSequence seq = TweenSequence::New();
  auto item = [&](const char* name, float seconds) {
    // A value that equals the elapsed time: the first update tells when the item started.
    return engine().Value(nullptr, 0.0f, seconds, seconds).SetOnUpdate([&started, name](float v) {
      if (!started.count(name)) started[name] = Time::time() - v;
    });
  };
  float callbackAt = -1;
  seq.append(item("A", 1)).join(item("B", 3)).append(item("C", 1)).appendSection(2).join(item("D", 0.5f));
  seq.append([&] { callbackAt = Time::time(); });
  seq.append(item("E", 1));
  Frames(48);  // 6 seconds
  EXPECT_EQ(started, (std::map<std::string, float>{{"A", 0}, {"B", 0}, {"C", 1}, {"D", 2}, {"E", 4}}));
  EXPECT_FLOAT_EQ(callbackAt, 4.0f);
}

TEST_F(Sequence, AppendingADelayReturnsTheOpenNodeNotTheHead) {
  TweenSequence head = TweenSequence::New();
  head.append(engine().Value(nullptr, 0.0f, 1.0f, 2.0f));
  TweenSequence open = head.append(0.5f);
  EXPECT_NE(open, head);
  EXPECT_EQ(open, head.current());
  EXPECT_FLOAT_EQ(open.totalDelay(), 0.5f);
  EXPECT_EQ(open.previous(), head);
  EXPECT_EQ(open.debugIter(), head.debugIter() + 1);
  float at = -1;
  head.append([&] { at = Time::time(); });
  Frames(24);
  EXPECT_FLOAT_EQ(at, 2.5f);
}

TEST_F(Sequence, ASequenceIdCancelsEveryMemberTween) {
  TweenID handle;
  TweenSequence seq = TweenSequence::New(handle);
  TweenDescr a = engine().Value(nullptr, 0.0f, 1.0f, 1.0f);
  TweenDescr b = engine().Value(nullptr, 0.0f, 1.0f, 1.0f);
  TweenDescr c = engine().Value(nullptr, 0.0f, 1.0f, 1.0f);
  seq.append(a).join(b).append(c);
  EXPECT_EQ(handle.unwrapValue(), int(seq.id()));
  EXPECT_GE(handle.unwrapValue() & 0xFFFF, engine().capacity());  // a sequence's slot number
  // A sequence id is not a tween: no descriptor, not tweening, skip does nothing.
  EXPECT_FALSE(handle.isTweening());
  EXPECT_EQ(handle.tween().id(), -1);
  EXPECT_EQ(handle.UpdateRatio(0.5f).id(), -1);
  handle.SkipToEnd();
  EXPECT_TRUE(a.IsActive());
  handle.Cancel();
  EXPECT_FALSE(a.IsActive());
  EXPECT_FALSE(b.IsActive());
  EXPECT_FALSE(c.IsActive());
  // setTweenId with a sequence stores its id and cancels nothing.
  TweenDescr other = engine().Value(nullptr, 0.0f, 1.0f, 1.0f);
  TweenID h2 = other.id();
  TweenSequence seq2 = TweenSequence::New();
  EXPECT_EQ(TweenExt::setTweenId(seq2, h2), seq2);
  EXPECT_TRUE(other.IsActive());
  EXPECT_EQ(h2.unwrapValue(), int(seq2.id()));
  // A new sequence through a handle cancels what the handle held.
  TweenDescr held = engine().Value(nullptr, 0.0f, 1.0f, 1.0f);
  TweenID h3 = held.id();
  (void)TweenSequence::New(h3);
  EXPECT_FALSE(held.IsActive());
}

TEST_F(Sequence, TheGlobalCounterWrapsAfter32768AndIdsStayCancellable) {
  EXPECT_EQ(engine().sequenceCounter(), 0u);
  for (int i = 0; i < 32768; ++i) ASSERT_TRUE(TweenSequence::New());
  // The 32769th sequence carries 32768: its id must still be a valid (non-negative) id that cancels.
  TweenID handle;
  TweenSequence last = TweenSequence::New(handle);
  EXPECT_EQ(last.counter(), 32768u);
  EXPECT_GE(handle.unwrapValue(), 0);
  EXPECT_EQ(engine().sequenceCounter(), 0u);
  // The next node taken (here the fresh node opened by an append) carries 0 again.
  TweenDescr member = engine().Value(nullptr, 0.0f, 1.0f, 1.0f);
  last.append(member);
  EXPECT_EQ(last.current().counter(), 0u);
  handle.Cancel();
  EXPECT_FALSE(member.IsActive());
}

TEST_F(Sequence, AnExhaustedPoolGivesNoSequence) {
  LogCapture log;
  // A playing sequence of one item holds two nodes: its head and its open node.
  TweenSequence s;
  for (int i = 0; i < SequencePool::NODES / 2; ++i) {
    s = TweenSequence::New();
    ASSERT_TRUE(s) << i;
    s.append(engine().Value(nullptr, 0.0f, 1.0f, 10.0f));
  }
  EXPECT_FALSE(TweenSequence::New());
  EXPECT_EQ(log.Count("sequence nodes are in use"), 0);
  s.append(engine().Value(nullptr, 0.0f, 1.0f, 10.0f));  // cannot open a fresh node
  EXPECT_EQ(log.Count("sequence nodes are in use"), 1);
  TweenSequence().append(1.0f).append(TweenDescr()).join(TweenDescr());  // an empty handle ignores everything
}

TEST_F(Sequence, TweenJumpRisesInTheFirstHalfAndLandsAtTheStartHeight) {
  Transform* tf = Obj("jumper")->transform();
  tf->SetPosition(Vec3(0, 1, 0));
  TweenSequence seq = TweenExt::TweenJump(tf, Vec3(4, 0, 2), 2, 1.0f);
  ASSERT_TRUE(seq);
  float prevY = 1;
  for (int i = 1; i <= 8; ++i) {
    Frames(1);
    float y = tf->position().y;
    EXPECT_GE(y, 1.0f);
    if (i <= 4) {
      EXPECT_GT(y, prevY) << "frame " << i;
    } else {
      EXPECT_LT(y, prevY) << "frame " << i;
    }
    prevY = y;
    if (i == 4) {
      EXPECT_NEAR(tf->position().x, 2, 1e-4);
      EXPECT_NEAR(tf->position().z, 1, 1e-4);
      EXPECT_NEAR(y, 3, 1e-4);  // the top: start height + height
    }
  }
  EXPECT_EQ(tf->position(), Vec3(4, 1, 2));
  EXPECT_EQ(engine().liveCount(), 0);
}

// Sequences that live side by side: each id cancels its own tweens and no other sequence's, whether the
// sequences were built one after the other (a later one taken while an earlier one still plays) or all taken
// first and then filled in turns.
TEST_F(Sequence, ASequenceIdCancelsExactlyItsOwnTweensWhateverOtherSequencesExist) {
  for (bool inTurns : {false, true}) {
    for (size_t count : {2u, 3u}) {
      for (size_t victim = 0; victim < count; ++victim) {
        SCOPED_TRACE(testing::Message() << (inTurns ? "in turns" : "one after another") << ", " << count
                                        << " sequences, cancelling #" << victim);
        std::vector<TweenID> ids(count);
        std::vector<TweenSequence> seqs(count);
        std::vector<std::vector<TweenDescr>> members(count);
        auto add = [&](size_t i, int item) {  // append, join, append
          TweenDescr d = engine().Value(nullptr, 0.0f, 1.0f, 1.0f);
          members[i].push_back(d);
          if (item == 1)
            seqs[i].join(d);
          else
            seqs[i].append(d);
        };
        if (inTurns) {
          for (size_t i = 0; i < count; ++i) seqs[i] = TweenSequence::New(ids[i]);
          for (int item = 0; item < 3; ++item)
            for (size_t i = 0; i < count; ++i) add(i, item);
        } else {
          for (size_t i = 0; i < count; ++i) {
            seqs[i] = TweenSequence::New(ids[i]);
            for (int item = 0; item < 3; ++item) add(i, item);
          }
        }
        for (size_t i = 0; i < count; ++i) {
          ASSERT_TRUE(seqs[i]);
          for (size_t j = i + 1; j < count; ++j) EXPECT_NE(ids[i].unwrapValue(), ids[j].unwrapValue());
        }
        ids[victim].Cancel();
        for (size_t i = 0; i < count; ++i)
          for (const TweenDescr& d : members[i]) EXPECT_EQ(d.IsActive(), i != victim) << "sequence #" << i;
        for (TweenID& id : ids) id.Cancel();
        EXPECT_EQ(engine().liveCount(), 0);
      }
    }
  }
}

TEST_F(Sequence, CancellingOneJumpLeavesAnotherJumpFlying) {
  Transform* first = Obj("first")->transform();
  Transform* second = Obj("second")->transform();
  second->SetPosition(Vec3(10, 0, 0));
  TweenID firstId, secondId;
  TweenExt::setTweenId(TweenExt::TweenJump(first, Vec3(4, 0, 2), 2, 1.0f), firstId);
  TweenExt::setTweenId(TweenExt::TweenJump(second, Vec3(14, 0, 2), 2, 1.0f), secondId);
  Frames(2);
  firstId.Cancel();
  const Vec3 stopped = first->position();
  EXPECT_NEAR(stopped.x, 1, 1e-4) << "a quarter of the way";
  Frames(8);
  EXPECT_EQ(first->position(), stopped) << "the cancelled jump stays where it was stopped";
  EXPECT_EQ(second->position(), Vec3(14, 0, 2)) << "the other jump lands";
  EXPECT_EQ(engine().liveCount(), 0);
}

}  // namespace
}  // namespace sm::test
