// A host that serves mask paths through the basic suite and the path query
// and data suites, and counts what the plug-in acquires and checks out.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/EffectInterface.h"

namespace testing_geometry {

struct FakePath {
  std::vector<PF_PathVertex> vertices;
  bool open = false;
  bool inverted = false;
  // What PF_PathNumSegments reports; by default what the vertices make.
  std::optional<A_long> reportedSegments;
};

class FakePathHost {
 public:
  FakePathHost();
  ~FakePathHost();
  FakePathHost(const FakePathHost&) = delete;
  FakePathHost& operator=(const FakePathHost&) = delete;

  PF_InData inData{};
  std::map<PF_PathID, FakePath> paths;
  bool offerQuerySuite = true;
  bool offerDataSuite = true;

  int checkouts = 0;
  int checkins = 0;
  std::map<std::string, int> acquired;
  std::map<std::string, int> released;
  PF_PathID lastCheckinId = 0;

  // Suites acquired and not yet released.
  int OutstandingSuites() const;

 private:
  SPBasicSuite basic_{};
  PF_PathQuerySuite1 query_{};
  PF_PathDataSuite1 data_{};

  static FakePathHost* current_;
  static SPErr Acquire(const char* name, A_long version, const void** suite);
  static SPErr Release(const char* name, A_long version);
  static PF_Err Checkout(PF_ProgPtr, PF_PathID id, A_long, A_long, A_u_long, PF_PathOutlinePtr* pathPP);
  static PF_Err Checkin(PF_ProgPtr, PF_PathID id, PF_Boolean, PF_PathOutlinePtr);
  static PF_Err IsOpen(PF_ProgPtr, PF_PathOutlinePtr pathP, PF_Boolean* open);
  static PF_Err NumSegments(PF_ProgPtr, PF_PathOutlinePtr pathP, A_long* segments);
  static PF_Err VertexInfo(PF_ProgPtr, PF_PathOutlinePtr pathP, A_long which, PF_PathVertex* vertex);
  static PF_Err IsInverted(PF_ProgPtr, PF_PathID id, PF_Boolean* inverted);
};

// A vertex with its tangent points on itself (straight segments).
PF_PathVertex Corner(double x, double y);

}  // namespace testing_geometry
