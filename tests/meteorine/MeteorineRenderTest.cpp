// Meteorine's star simulation, drawing and render driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "EmitterPath.h"
#include "FakeHost.h"
#include "MeteorineParams.h"
#include "Particles.h"
#include "PathGlobals.h"
#include "RenderDriver.h"
#include "RenderState.h"
#include "SequenceData.h"
#include "TestFiles.h"
#include "platform/CoreFoundation.h"
#include "platform/Dialogs.h"
#include "platform/MemoryManager.h"

namespace {

// The simulation on its own, with a point emitter in a 200 x 100 frame.
class Simulation : public ::testing::Test {
 protected:
  // Serves as both the array's size and the star limit, so neither bound is reached before the
  // other unless a test changes one.
  static constexpr int kCapacity = 64;
  // The fixture owns the particles; the record and _Particles only hold its address. Resizing the
  // vector during a test would leave both pointing at freed memory.
  std::vector<TParticle> store = std::vector<TParticle>(kCapacity);
  TParticleSeqData record{};
  PF_InData in_data{};

  void SetUp() override {
    // A fixed seed makes the random draws, and so the counts in the tests, repeatable.
    srand(0);
    _width = 200;
    _height = 100;
    _widthIn = _heightIn = 0;  // no source under the particles
    path = 0;
    _ShapeType = 1;
    px[0] = 100;
    py[0] = 50;
    _Direction = 0;
    _Emvx = 1;
    _Emvy = 0;
    _Orientation = 1;
    _EmCompleteness = 1;
    _EmCompletenessM = 1;
    _EmShift = 0;
    _EmVelosity = 0;
    _EmSpeedDispersion = _EmDirDispersion = _EmTimeDispersion = 0;
    _EmTimeLife = 1000;
    _TerminateType = 3;
    _FadeColorType = 1;
    _HLType = 1;
    _HLColorType = 1;
    _EmMaxStregth = kCapacity;
    _WindX = _WindY = 0;
    _EmGravility = 0;
    _OscillType = 1;
    record.store.particles = store.data();
    record.store.capacity = kCapacity;
    _PS = &record;
    _Particles = store.data();
    // The live count and the fractional carry are globals that would otherwise pass from one test
    // to the next.
    _CurN = 0;
    _CurIntens = 0;
    // Comes after the emitter globals have been set; FinishPath in TearDown is its counterpart.
    PreparePath(&in_data);
  }
  void TearDown() override {
    FinishPath(&in_data);
    // The record dies with the fixture, so the global must not keep its address.
    _PS = nullptr;
  }
  // Runs steps from..to-1 and returns the births of the new particles per step.
  std::vector<int> EmittedPerStep(int steps) {
    std::vector<int> emitted;
    for (int s = 0; s < steps; ++s) {
      _t1 = static_cast<float>(s);
      int before = _CurN;
      UpdateParticles();
      // This is the net change of the live count. It equals the births only while nothing is
      // removed, which a life of 1000 steps sees to in most tests here.
      emitted.push_back(_CurN - before);
    }
    return emitted;
  }
};

TEST_F(Simulation, OnePerStepAtIntensityTwo) {
  _EmIntensity = 1.0f;  // "Intensity" 2
  EXPECT_EQ(EmittedPerStep(5), (std::vector<int>{1, 1, 1, 1, 1}));
  // A lone particle is born exactly at its step, with no spread inside it.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(store[i].birth, static_cast<float>(i));
}

TEST_F(Simulation, TwoAndAHalfPerStepAlternateWithSpreadBirths) {
  _EmIntensity = 2.5f;  // "Intensity" 5
  // The fraction is carried over: 2.5 emits 2 and keeps 0.5, then 0.5 + 2.5 = 3 emits 3 and keeps
  // nothing, and the pattern starts again.
  EXPECT_EQ(EmittedPerStep(6), (std::vector<int>{2, 3, 2, 3, 2, 3}));
  // The first particles of a step are born latest, all inside the step.
  EXPECT_GT(store[0].birth, store[1].birth);
  // Slots 0 and 1 come from step 0 and slots 2 to 4 from step 1, hence the change of bounds at
  // index 2.
  for (int i = 0; i < 5; ++i) {
    EXPECT_GE(store[i].birth, i < 2 ? 0.0f : 1.0f);
    EXPECT_LT(store[i].birth, i < 2 ? 1.0f : 2.0f);
  }
}

TEST_F(Simulation, AFullStoreDropsTheWholeCarry) {
  _EmIntensity = 2.5f;
  _EmMaxStregth = 0;
  EXPECT_EQ(EmittedPerStep(3), (std::vector<int>{0, 0, 0}));
  // The whole part is dropped even though nothing could be born: 2.5 leaves 0.5, then 3 leaves 0,
  // then 2.5 leaves 0.5 again. If the unborn were saved up, the carry would be 7.5 and a burst
  // would follow once room appeared.
  EXPECT_FLOAT_EQ(_CurIntens, 0.5f);
  // The array's capacity bounds emission too.
  _EmMaxStregth = 1000;
  record.store.capacity = 4;
  EmittedPerStep(3);
  EXPECT_EQ(_CurN, 4);
}

TEST_F(Simulation, RemovalKeepsOrderAndTestsAMovedRecordOneStepLater) {
  _EmIntensity = 0;
  // The records are filled in by hand, so the live count has to be set by hand too.
  _CurN = 3;
  for (int i = 0; i < 3; ++i) {
    store[i] = TParticle{};
    store[i].termType = 2;
    store[i].life = 10;
    store[i].x = 100;
    store[i].y = 50;
    store[i].x0 = 0.5f;
    store[i].y0 = 0.5f;
    // The birth time serves as a label, 0, 1 or 2, that tells which record sits in a slot after
    // the others have moved down.
    store[i].birth = static_cast<float>(i);
  }
  store[0].age = 11;  // expired
  store[1].x = -60;   // past the frame's edge
  store[1].x0 = -1;   // and stays there when moved
  _t1 = 5;
  UpdateParticles();
  // Slot 0 went; slot 1 moved into slot 0 and is tested next step.
  ASSERT_EQ(_CurN, 2);
  EXPECT_EQ(store[0].birth, 1.0f);
  EXPECT_EQ(store[1].birth, 2.0f);
  EXPECT_FLOAT_EQ(_CurIntens, 0);  // no emission at intensity 0
  _t1 = 6;
  UpdateParticles();
  ASSERT_EQ(_CurN, 1);
  EXPECT_EQ(store[0].birth, 2.0f);
}

TEST_F(Simulation, LifeAndTerminateKinds) {
  // Three steps of 10 give about 30 births, enough random draws for several kinds to turn up.
  _EmIntensity = 10;
  _EmTimeLife = 0;
  _TerminateType = 9;  // "Mixt"
  EmittedPerStep(3);
  ASSERT_GT(_CurN, 20);
  std::set<int> kinds;
  for (int i = 0; i < _CurN; ++i) {
    // A life setting of 0 is raised to one step.
    EXPECT_EQ(store[i].life, 1.0f);
    kinds.insert(store[i].termType);
  }
  // "Mixt" is settled at birth: each particle gets a kind of its own, which is never "Infinity"
  // (1) or "Mixt" itself (9).
  EXPECT_EQ(kinds.count(1), 0u);
  EXPECT_EQ(kinds.count(9), 0u);
  EXPECT_GT(kinds.size(), 3u);
}

TEST_F(Simulation, AnEmptyRasterMaskGivesUpAfterTenRetries) {
  std::vector<float> mask(static_cast<size_t>(_width) * _height, 0.0f);
  _bytemask = mask.data();
  _ShapeType = 6;
  _EmIntensity = 1;
  srand(7);
  EmittedPerStep(1);
  // Cleared before the first ASSERT, which could leave the test while the global still pointed
  // into the local vector.
  _bytemask = nullptr;
  ASSERT_EQ(_CurN, 1);
  // A life of -1 marks the particle that found no place, and its retry counter is back at 0.
  EXPECT_EQ(store[0].life, -1);
  EXPECT_EQ(store[0].retries, 0);
  // Eleven draws of direction and position (four calls each), then the rest
  // of the birth: rnd, size, rays, angle, three colour offsets and value.
  int next = rand();
  srand(7);
  for (int i = 0; i < 11 * 4 + 8; ++i) rand();
  EXPECT_EQ(next, rand());
}

// The whole plug-in through its entry point.
class Render : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetAlertEcho(false);
    platform::RegisterBundle("com.adobe.Glimmerforge.Meteorine",
                             (ScratchFolder("meteorine-render") / "Meteorine.plugin").c_str());
  }
  void TearDown() override { platform::FailNthAllocation(0); }

  // Frames are rendered in order from 0 on one host, so each shows the particles built up by those
  // before it.
  static std::vector<FakeWorld> Sequence(FakeHost& host, int frames, int width, int height, bool deep,
                                         const FakeWorld* source = nullptr) {
    std::vector<FakeWorld> out;
    FakeWorld input = source ? *source : FakeWorld(width, height, deep);
    // The local copy has pixel storage of its own, so the data pointer is aimed at that and not at
    // the source's.
    input.def.data = input.bytes.data();
    for (int f = 0; f < frames; ++f) {
      out.emplace_back(width, height, deep);
      // Set again for the frame about to be drawn, as the object now lives inside the vector.
      out.back().def.data = out.back().bytes.data();
      host.RenderFrame(f, out.back(), input);
    }
    return out;
  }
  // Looks at channel 0 alone; a pixel that is 0 there does not count, whatever its other channels
  // hold.
  static int LitPixels(const FakeWorld& world) {
    int lit = 0;
    for (int y = 0; y < world.def.height; ++y)
      for (int x = 0; x < world.def.width; ++x) lit += world.Channel(x, y, 0) != 0;
    return lit;
  }
};

TEST_F(Render, TheSameSequenceTwiceGivesTheSameFramesAndTimeZeroRestarts) {
  FakeHost first;
  first.SetUp(160, 90);
  auto a = Sequence(first, 6, 160, 90, false);
  EXPECT_GT(LitPixels(a[5]), 0);
  srand(12345);  // other use of the generator in between
  FakeHost second;
  second.SetUp(160, 90);
  auto b = Sequence(second, 6, 160, 90, false);
  // Equal frames despite the foreign seed mean that the sequence does not depend on where the
  // generator stood before it.
  for (int f = 0; f < 6; ++f) EXPECT_TRUE(a[f] == b[f]) << f;
  // Going back to time 0 on the same instance draws the first frame again.
  auto again = Sequence(first, 1, 160, 90, false);
  EXPECT_TRUE(again[0] == a[0]);
}

TEST_F(Render, DotsDrawOnePixelPerParticle) {
  for (bool deep : {false, true}) {
    SCOPED_TRACE(deep);
    FakeHost host;
    host.SetUp(160, 90);
    host.SetPopup(kMeteorineType, 1);  // "Dots"
    // "Infinity" keeps every particle alive, so with one birth per step the four frames end with
    // four.
    host.SetPopup(kMeteorineTerminateType, 1);
    host.SetFixed(kMeteorineIntensity, 2);
    host.SetFixed(kMeteorineInitialSpeed, 30);
    auto frames = Sequence(host, 4, 160, 90, deep);
    auto* record = reinterpret_cast<TParticleSeqData*>(*host.in_data.sequence_data);
    int live = record->store.liveCount;
    EXPECT_EQ(live, 4);
    // A set, because two particles can fall on the same pixel and would then light only one.
    std::set<std::pair<int, int>> spots;
    for (int i = 0; i < live; ++i) {
      const TParticle& p = record->store.particles[i];
      spots.insert({static_cast<int>(p.x), static_cast<int>(p.y)});
    }
    EXPECT_EQ(LitPixels(frames[3]), static_cast<int>(spots.size()));
    auto [x, y] = *spots.begin();
    // Full value is 32768 in a deep world, not 65535, and 255 in an 8-bit one.
    EXPECT_EQ(frames[3].Channel(x, y, 0), deep ? 32768 : 255);
    EXPECT_EQ(frames[3].Channel(x, y, 1), deep ? 32768 : 255);
  }
}

TEST_F(Render, ADeepSourceGivesTheSameRasterMask) {
  FakeWorld source8(64, 32, false), source16(64, 32, true);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) {
      int r = (x * 4) & 255, g = (y * 8) & 255, b = (x * y) & 255, a = (x + y) % 5 ? 255 : 0;
      source8.SetPixel(x, y, a, r, g, b);
      // Maps 255 to exactly 32768, but other values are cut to a whole number, 1 giving 128
      // instead of 128.5. The masks can therefore differ slightly, which the 0.01 margin allows
      // for.
      auto To16 = [](int c) { return c * 32768 / 255; };
      source16.SetPixel(x, y, To16(a), To16(r), To16(g), To16(b));
    }
  auto MaskOf = [&](FakeWorld& source) {
    FakeHost host;
    host.SetUp(64, 32);
    host.SetPopup(kMeteorineStandardPath, 6);
    FakeWorld output(64, 32, source.def.world_flags != 0);
    // The driver's steps are called by hand, and the order matters: the input layer goes in first,
    // then the context is set from it, then the depth, and only then is the mask built.
    host.defs[0].u.ld = source.def;
    SetRenderContext(&host.in_data, host.ParamList(), &output.def);
    ClearOutputAndSetDepth(&host.in_data, &output.def);
    BuildRasterMask();
    // Copied out before the masks are freed, since _bytemask is not to be read afterwards.
    std::vector<float> mask(_bytemask, _bytemask + 64 * 32);
    FreeSourceMasks();
    return mask;
  };
  auto mask8 = MaskOf(source8), mask16 = MaskOf(source16);
  for (size_t i = 0; i < mask8.size(); ++i) EXPECT_NEAR(mask8[i], mask16[i], 0.01f) << i;
}

TEST_F(Render, AFailedMaskAllocationEmitsNothingThatFrame) {
  FakeHost host;
  host.SetUp(64, 32);
  host.SetPopup(kMeteorineStandardPath, 8);  // "Contour alpha channel"
  FakeWorld input(64, 32, false), output(64, 32, false);
  // Armed after SetUp, so it hits the first allocation made during the render itself.
  platform::FailNthAllocation(1);
  host.RenderFrame(0, output, input);
  platform::FailNthAllocation(0);
  auto* record = reinterpret_cast<TParticleSeqData*>(*host.in_data.sequence_data);
  EXPECT_EQ(record->store.liveCount, 0);
  EXPECT_EQ(LitPixels(output), 0);
}

TEST_F(Render, AnEmptyOutputRendersNothingAndFewerStarsKeepTheOldest) {
  FakeHost host;
  host.SetUp(64, 32);
  FakeWorld input(64, 32, false), empty(0, 0, false);
  EXPECT_EQ(host.RenderFrame(0, empty, input), PF_Err_NONE);

  host.SetFixed(kMeteorineIntensity, 20);
  host.SetPopup(kMeteorineTerminateType, 1);
  Sequence(host, 3, 64, 32, false);
  auto* record = reinterpret_cast<TParticleSeqData*>(*host.in_data.sequence_data);
  // At about ten births per step the three frames leave some thirty particles, so the cut to 12
  // below really has some to drop.
  ASSERT_GT(record->store.liveCount, 12);
  std::vector<float> births;
  // Noted before the limit is lowered, as the next render changes the particle array.
  for (int i = 0; i < 12; ++i) births.push_back(record->store.particles[i].birth);
  host.defs[kMeteorineMaxStars].u.sd.value = 12;
  FakeWorld output(64, 32, false);
  host.RenderFrame(3, output, input);
  EXPECT_EQ(record->store.capacity, 12);
  EXPECT_LE(record->store.liveCount, 12);
  // Slot 0 still holds the same particle, so the surplus was taken from the end, where the newest
  // ones are.
  EXPECT_EQ(record->store.particles[0].birth, births[0]);
}

}  // namespace

namespace {

// Every byte is mixed in and multiplied through, so both values and order count, across all
// frames. Unsigned overflow wraps by definition and gives the same result everywhere. Changing
// either constant would make the stored hashes useless.
uint64_t Fnv1a(const std::vector<FakeWorld>& frames) {
  uint64_t hash = 1469598103934665603ull;
  for (const auto& frame : frames)
    for (uint8_t byte : frame.bytes) hash = (hash ^ byte) * 1099511628211ull;
  return hash;
}

// Reference hashes of short sequences: a cheap guard against changing the
// look by accident. A deliberate change of the drawing updates them.
TEST_F(Render, ReferenceSequencesKeepTheirLook) {
  struct Case {
    const char* name;
    void (*configure)(FakeHost&);
    uint64_t hash;
  } cases[] = {
      {"defaults", [](FakeHost&) {}, 0xba1481fee21c1b7eull},
      {"explode with halo and blink",
       [](FakeHost& host) {
         host.SetPopup(kMeteorineTerminateType, 4);
         host.SetPopup(kMeteorineTypeOfHalo, 3);
         host.SetPopup(kMeteorineTypeOfBlink, 3);
         host.SetPopup(kMeteorineType, 12);
         // A life of 6 within ten frames lets the early particles reach their end, so the
         // explosion is part of the hash.
         host.SetFixed(kMeteorineTimeLife, 6);
       },
       0x0a420cfb1ab064ecull},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost host;
    host.SetUp(96, 54);
    host.SetFixed(kMeteorineIntensity, 12);
    c.configure(host);
    uint64_t hash = Fnv1a(Sequence(host, 10, 96, 54, false));
    // A mismatch prints the new hash in hexadecimal with its prefix, ready to be put in the table
    // after a deliberate change.
    EXPECT_EQ(hash, c.hash) << std::hex << "0x" << hash;
  }
}

}  // namespace
