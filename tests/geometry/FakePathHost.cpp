/*
 * Plays the host side of the path suites: the constructor fills the function tables with static
 * callbacks and hangs them on inData, through which the code under test reaches them. The
 * callbacks find their host through current_, so one host should live at a time. A checked-out
 * path handle is the address of an entry in paths, which the data callbacks cast back; the entry
 * must stay in the map while the handle is used.
 */
#include "FakePathHost.h"

#include <cstring>

namespace testing_geometry {

FakePathHost* FakePathHost::current_ = nullptr;

FakePathHost::FakePathHost() {
  current_ = this;
  basic_.AcquireSuite = &Acquire;
  basic_.ReleaseSuite = &Release;
  query_.PF_CheckoutPath = &Checkout;
  query_.PF_CheckinPath = &Checkin;
  data_.PF_PathIsOpen = &IsOpen;
  data_.PF_PathNumSegments = &NumSegments;
  data_.PF_PathVertexInfo = &VertexInfo;
  data_.PF_PathIsInverted = &IsInverted;
  inData.pica_basicP = &basic_;
  inData.effect_ref = reinterpret_cast<PF_ProgPtr>(this);
  inData.time_step = 1;
  inData.time_scale = 25;
  inData.local_time_step = 1;
}

// After this the callbacks have no host to work on, so inData must not be used any longer.
FakePathHost::~FakePathHost() { current_ = nullptr; }

int FakePathHost::OutstandingSuites() const {
  int outstanding = 0;
  for (const auto& [name, count] : acquired) {
    auto it = released.find(name);
    // A suite acquired three times and released once adds 2. A name that was released but never
    // acquired is not looked at.
    outstanding += count - (it == released.end() ? 0 : it->second);
  }
  return outstanding;
}

SPErr FakePathHost::Acquire(const char* name, A_long version, const void** suite) {
  *suite = nullptr;
  if (version != 1) return 1;
  if (std::strcmp(name, kPFPathQuerySuite) == 0 && current_->offerQuerySuite) {
    *suite = &current_->query_;
  } else if (std::strcmp(name, kPFPathDataSuite) == 0 && current_->offerDataSuite) {
    *suite = &current_->data_;
  } else {
    return 1;
  }
  ++current_->acquired[name];
  return 0;
}

SPErr FakePathHost::Release(const char* name, A_long) {
  ++current_->released[name];
  return 0;
}

PF_Err FakePathHost::Checkout(PF_ProgPtr, PF_PathID id, A_long, A_long, A_u_long, PF_PathOutlinePtr* pathPP) {
  // An unknown id yields a null path without an error, and does not count as a checkout.
  auto it = current_->paths.find(id);
  *pathPP = it == current_->paths.end() ? nullptr : reinterpret_cast<PF_PathOutlinePtr>(&it->second);
  if (*pathPP) ++current_->checkouts;
  return PF_Err_NONE;
}

PF_Err FakePathHost::Checkin(PF_ProgPtr, PF_PathID id, PF_Boolean, PF_PathOutlinePtr) {
  ++current_->checkins;
  current_->lastCheckinId = id;
  return PF_Err_NONE;
}

PF_Err FakePathHost::IsOpen(PF_ProgPtr, PF_PathOutlinePtr pathP, PF_Boolean* open) {
  *open = reinterpret_cast<FakePath*>(pathP)->open;
  return PF_Err_NONE;
}

PF_Err FakePathHost::NumSegments(PF_ProgPtr, PF_PathOutlinePtr pathP, A_long* segments) {
  const FakePath& p = *reinterpret_cast<FakePath*>(pathP);
  if (p.reportedSegments) {
    *segments = *p.reportedSegments;
  } else {
    // Four vertices make 4 segments when closed and 3 when open; an open path without vertices
    // reports 0, not -1.
    A_long n = static_cast<A_long>(p.vertices.size());
    *segments = p.open ? (n > 0 ? n - 1 : 0) : n;
  }
  return PF_Err_NONE;
}

PF_Err FakePathHost::VertexInfo(PF_ProgPtr, PF_PathOutlinePtr pathP, A_long which, PF_PathVertex* vertex) {
  const FakePath& p = *reinterpret_cast<FakePath*>(pathP);
  if (which < 0 || static_cast<size_t>(which) >= p.vertices.size()) return PF_Err_BAD_CALLBACK_PARAM;
  *vertex = p.vertices[static_cast<size_t>(which)];
  return PF_Err_NONE;
}

PF_Err FakePathHost::IsInverted(PF_ProgPtr, PF_PathID id, PF_Boolean* inverted) {
  auto it = current_->paths.find(id);
  *inverted = it != current_->paths.end() && it->second.inverted;
  return PF_Err_NONE;
}

PF_PathVertex Corner(double x, double y) { return PF_PathVertex{x, y, x, y, x, y}; }

}  // namespace testing_geometry
