#include "EmitterPath.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "Bezier.h"
#include "HostSuites.h"
#include "LowMemory.h"
#include "platform/MemoryManager.h"

namespace {

const float kPi = 3.141592f;
const float kHalfPi = 1.570796f;

// Distances in double from f32 differences, stored as f32.
float Distance(float ax, float ay, float bx, float by) {
  float dx = ax - bx;
  float dy = ay - by;
  return static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
}

void DirectionOf(float a, float& dx, float& dy) {
  if (_PerpendRot == 0) {
    dx = static_cast<float>(std::cos(static_cast<double>(a)));
    dy = static_cast<float>(std::sin(static_cast<double>(a)));
  } else {
    dx = static_cast<float>(-std::sin(static_cast<double>(a)));
    dy = static_cast<float>(std::cos(static_cast<double>(a)));
  }
}

// The angle of a tangent vector, in double; a vertical one is +-pi/2.
float AngleOfVector(float gx, float gy) {
  if (gx == 0) return gy >= 0 ? kHalfPi : -kHalfPi;
  double a = std::atan(static_cast<double>(gy / gx));
  if (gx < 0) a += 3.141592;
  return static_cast<float>(a);
}

// The angle of the section from Ps to Pe.
float SectionAngle(int s, int e) {
  if (std::fabs(px[s] - px[e]) >= 0.0001) {
    double a = std::atan(static_cast<double>((py[e] - py[s]) / (px[e] - px[s])));
    if (px[s] > px[e]) a += 3.141592;
    return static_cast<float>(a);
  }
  return py[s] >= py[e] ? -kHalfPi : kHalfPi;
}

void ReleasePathArrays() {
  if (pathVertices) DisposePtr(reinterpret_cast<Ptr>(pathVertices));
  if (pathLengths) DisposePtr(reinterpret_cast<Ptr>(pathLengths));
  pathVertices = nullptr;
  pathLengths = nullptr;
}

// The control points of the host path segment from vertex i to vertex j:
// the host's tangent points are the inner control points.
void LoadSegment(int i, int j) {
  const PF_PathVertex& a = pathVertices[i];
  const PF_PathVertex& b = pathVertices[j];
  ppx[0] = static_cast<float>(a.x);
  ppy[0] = static_cast<float>(a.y);
  ppx[1] = static_cast<float>(a.tan_out_x);
  ppy[1] = static_cast<float>(a.tan_out_y);
  ppx[2] = static_cast<float>(b.tan_in_x);
  ppy[2] = static_cast<float>(b.tan_in_y);
  ppx[3] = static_cast<float>(b.x);
  ppy[3] = static_cast<float>(b.y);
}

// Reads and measures the checked-out host path. False when it gives no
// emitter: no vertex at all, or arrays that cannot be allocated.
bool PrepareHostPath(PF_InData* in_data) {
  PF_ProgPtr ref = in_data->effect_ref;
  A_long segments = 0;
  PF_Boolean inverted = 0, open = 0;
  PathDataSuite->PF_PathNumSegments(ref, pathPP, &segments);
  PathDataSuite->PF_PathIsInverted(ref, path, &inverted);
  PathDataSuite->PF_PathIsOpen(ref, pathPP, &open);
  pathNumSeg = segments;
  pathIsInverted = inverted ? 1 : 0;
  pathIsOpen = open ? 1 : 0;

  // From here the count is of vertices: a closed path of one segment is an
  // open path of one vertex, and an open path has one vertex more than
  // segments.
  if (!pathIsOpen && pathNumSeg == 1) {
    pathIsOpen = 1;
    pathNumSeg = 0;
  }
  int64_t vertices = static_cast<int64_t>(pathNumSeg) + (pathIsOpen ? 1 : 0);

  ReleasePathArrays();
  PathLength = 0;
  // A closed path of no segment has no vertex to sample, and every index
  // below would divide by zero or run outside the arrays.
  if (vertices < 1 || vertices > std::numeric_limits<int32_t>::max()) {
    pathNumSeg = 0;
    return false;
  }
  const int N = static_cast<int>(vertices);
  pathNumSeg = N;
  size_t count = static_cast<size_t>(N);
  pathVertices = reinterpret_cast<PF_PathVertex*>(NewPtr(static_cast<Size>(count * sizeof(PF_PathVertex))));
  pathLengths = reinterpret_cast<float*>(NewPtr(static_cast<Size>(count * sizeof(float))));
  if (!pathVertices || !pathLengths) {
    NoteLowMemory();
    ReleasePathArrays();
    pathNumSeg = 0;
    return false;
  }

  const int o = pathIsOpen ? 1 : 0;
  for (int i = 0; i < N; ++i) {
    PathDataSuite->PF_PathVertexInfo(ref, pathPP, i, &pathVertexTmp);
    if (!pathIsInverted) {
      pathVertices[i] = pathVertexTmp;
    } else {
      PF_PathVertex& v = pathVertices[(N - i - o) % N];
      v = pathVertexTmp;
      v.tan_in_x = pathVertexTmp.tan_out_x;
      v.tan_in_y = pathVertexTmp.tan_out_y;
      v.tan_out_x = pathVertexTmp.tan_in_x;
      v.tan_out_y = pathVertexTmp.tan_in_y;
    }
  }

  pathLengths[N - 1] = 0;
  const int lastSegment = static_cast<int>((2 * static_cast<int64_t>(N) - 2) % N);
  for (int i = 0; i < N; ++i) {
    int j = (i + 1) % N;
    LoadSegment(i, j);
    if (!pathIsOpen || i < N - 1) {
      pathLengths[i] = BezierLength(ppx, ppy);
      PathLength += pathLengths[i];
    }
    if (pathIsOpen && i == 0) {
      px[1] = ppx[0];
      py[1] = ppy[0];
      px[0] = static_cast<float>(pathVertices[0].tan_in_x);
      py[0] = static_cast<float>(pathVertices[0].tan_in_y);
      PathLength1 = Distance(px[0], py[0], px[1], py[1]);
    }
    if (pathIsOpen && i == lastSegment) {
      px[3] = static_cast<float>(pathVertices[N - 1].tan_out_x);
      py[3] = static_cast<float>(pathVertices[N - 1].tan_out_y);
      px[2] = ppx[3];
      py[2] = ppy[3];
      PathLength2 = Distance(px[2], py[2], px[3], py[3]);
    }
  }

  pathIsEmpty = PathLength < 0.00001 ? 1 : 0;
  if (pathIsEmpty) {
    PathLength = 0.01f;
    pathLengths[0] = 0.01f;
  }
  if (pathIsOpen) {
    PathLength1 = PathLength1 < 0.00001 ? 0 : PathLength / PathLength1;
    PathLength2 = PathLength2 < 0.00001 ? 0 : PathLength / PathLength2;
  }
  for (int i = 0; i < N; ++i) pathLengths[i] = pathLengths[i] / PathLength;
  return true;
}

void PrepareBuiltInShape() {
  switch (_ShapeType) {
    case 2: {
      PathLength = BezierLength(px, py);
      float start = Distance(px[0], py[0], px[1], py[1]);
      float end = Distance(px[2], py[2], px[3], py[3]);
      PathLength1 = start < 0.00001 ? 0 : PathLength / start;
      PathLength2 = end < 0.00001 ? 0 : PathLength / end;
      break;
    }
    case 3:
      PathLength = Distance(px[0], py[0], px[3], py[3]);
      break;
    case 4: {
      float d1 = Distance(px[0], py[0], px[1], py[1]);
      float d2 = Distance(px[1], py[1], px[2], py[2]);
      float d3 = Distance(px[2], py[2], px[3], py[3]);
      PathLength = d1 + d2 + d3;
      // Coinciding control points have no fractions; every section is empty.
      PathLength1 = PathLength != 0 ? d1 / PathLength : 0;
      PathLength2 = PathLength != 0 ? d2 / PathLength : 0;
      PathLength3 = PathLength != 0 ? d3 / PathLength : 0;
      break;
    }
    case 5:
    case 9: {
      Radius = Distance(px[0], py[0], px[1], py[1]);
      PathLength = static_cast<float>(2 * 3.141592 * Radius);
      // The start phase puts the position 0 on P1.
      float dx = px[0] - px[1];
      float dy = py[0] - py[1];
      if (std::fabs(dy) < 0.0001) {
        Dt = px[0] >= px[1] ? -0.25f : 0.25f;
      } else {
        double phase = std::atan(static_cast<double>(dx / dy)) / (2 * 3.141592);
        if (py[0] > py[1]) phase += 0.5;
        Dt = static_cast<float>(phase);
      }
      break;
    }
    default:
      PathLength = 1.0f;
      break;
  }
}

void SampleHostPath(float t, float& x, float& y, float& dx, float& dy, float& angle) {
  const int N = pathNumSeg;
  if (!pathIsOpen) t = t >= 0 ? t - std::trunc(t) : 1 - (-t - std::trunc(-t));
  bool onSegment = !pathIsEmpty && t > 0 && t < 1;
  if (!onSegment) {
    if (t > 1) t = t - std::trunc(t);
    if (t < 0) t = t - std::trunc(t) + 1;
    // A wrapped position inside the path is sampled like any other; on an
    // empty path every position short of its end is the first vertex.
    onSegment = !pathIsEmpty && t > 0 && t < 1;
  }
  float gx, gy;
  if (onSegment) {
    double s = 0;
    int segment = -1;
    for (int i = 0; i < N; ++i) {
      if (t <= s + pathLengths[i]) {
        segment = i;
        break;
      }
      s += pathLengths[i];
    }
    // Rounding near t = 1: segment 0, with s at the full sum.
    if (segment < 0) segment = 0;
    LoadSegment(segment, (segment + 1) % N);
    BezierPartPosDer(static_cast<float>((t - s) / pathLengths[segment]), ppx, ppy, &x, &y, &gx, &gy);
  } else if (t < 1) {
    const PF_PathVertex& v = pathVertices[0];
    x = static_cast<float>(v.x);
    y = static_cast<float>(v.y);
    gx = static_cast<float>(v.tan_out_x - v.x);
    gy = static_cast<float>(v.tan_out_y - v.y);
  } else {
    const PF_PathVertex& v = pathVertices[N - 1];
    x = static_cast<float>(v.x);
    y = static_cast<float>(v.y);
    gx = static_cast<float>(v.x - v.tan_in_x);
    gy = static_cast<float>(v.y - v.tan_in_y);
  }
  angle = AngleOfVector(gx, gy);
  DirectionOf(angle, dx, dy);
}

// Shape 1 and shapes without a path: the point and its angle.
void SamplePointShape(float t, float& x, float& y, float& angle) {
  if (_ShapeType == 1) {
    x = static_cast<float>(px[0] + std::cos(static_cast<double>(_Direction)) * t);
    y = static_cast<float>(py[0] + t * std::sin(static_cast<double>(_Direction)));
    angle = _Direction;
  } else {
    x = px[0];
    y = py[0];
    angle = 0;
  }
}

void SampleBezierCurve(float t, float& x, float& y, float& gx, float& gy, float& angle) {
  BezierPartPosDer(t, px, py, &x, &y, &gx, &gy);
  angle = AngleOfVector(gx, gy);
}

// The straight continuations before P0 and after P3, at the curve's speed.
void SampleBezierContinuation(float t, float& x, float& y, float& angle) {
  if (t <= 0) {
    x = px[0] + (px[1] - px[0]) * t * PathLength1;
    y = py[0] + (py[1] - py[0]) * t * PathLength1;
    angle = SectionAngle(0, 1);
  } else {
    x = px[3] + (px[3] - px[2]) * (t - 1) * PathLength2;
    y = py[3] + (py[3] - py[2]) * (t - 1) * PathLength2;
    angle = SectionAngle(2, 3);
  }
}

// Line and Polyline; the direction outputs are written when wanted.
void SampleSections(float t, float& x, float& y, float* dx, float* dy, float& angle) {
  int s, e;
  float L;
  if (_ShapeType == 3) {
    s = 0;
    e = 3;
    L = 1;
    Dt = 0;
  } else if (t < PathLength1) {
    s = 0;
    e = 1;
    L = PathLength1;
    Dt = 0;
  } else if (t < PathLength1 + PathLength2) {
    s = 1;
    e = 2;
    L = PathLength2;
    Dt = PathLength1;
  } else {
    s = 2;
    e = 3;
    L = PathLength3;
    Dt = PathLength1 + PathLength2;
  }
  // An empty section (coinciding points) stays on its start.
  float gx = L != 0 ? (px[e] - px[s]) / L : 0;
  float gy = L != 0 ? (py[e] - py[s]) / L : 0;
  x = px[s] + (t - Dt) * gx;
  y = py[s] + (t - Dt) * gy;
  if (dx && dy) {
    if (PathLength == 0) {
      *dx = *dy = 0;
    } else if (_PerpendRot == 0) {
      *dx = gx / PathLength;
      *dy = gy / PathLength;
    } else {
      *dx = -gy / PathLength;
      *dy = gx / PathLength;
    }
  }
  angle = SectionAngle(s, e);
}

void SampleCircle(float t, float& x, float& y, float& dx, float& dy, float& angle) {
  if (_ShapeType == 5 || (t > 0 && t < 1)) {
    float u = t - Dt;
    float a = 2 * kPi * u;
    x = static_cast<float>(px[0] - Radius * std::sin(static_cast<double>(a)));
    y = static_cast<float>(py[0] + Radius * std::cos(static_cast<double>(a)));
    angle = (u + 0.5f) * 2 * kPi;
    DirectionOf(a, dx, dy);
    return;
  }
  // The open circle goes on past its ends along its tangent at P1.
  float s = t <= 0 ? t : t - 1;
  x = px[1] + (py[1] - py[0]) * s * kPi * (-2);
  y = py[1] + (px[0] - px[1]) * s * kPi * (-2);
  angle = (0.5f - Dt) * 2 * kPi;
  DirectionOf(2 * kPi * -Dt, dx, dy);
}

}  // namespace

void PreparePath(PF_InData* in_data) {
  pathPP = nullptr;
  if (path != 0) {
    const void* suite = nullptr;
    AcquireSuite(in_data, kPFPathQuerySuite, kPFPathQuerySuiteVersion1, &suite);
    PathQuerySuite = static_cast<const PF_PathQuerySuite1*>(suite);
    suite = nullptr;
    AcquireSuite(in_data, kPFPathDataSuite, kPFPathDataSuiteVersion1, &suite);
    PathDataSuite = static_cast<const PF_PathDataSuite1*>(suite);
    if (PathQuerySuite && PathDataSuite)
      PathQuerySuite->PF_CheckoutPath(in_data->effect_ref, path, in_data->current_time, in_data->time_step,
                                      in_data->time_scale, &pathPP);
    if (pathPP && !PrepareHostPath(in_data)) {
      // No usable path: give it back now and emit from the control points,
      // as for a checkout that gives no path.
      PathQuerySuite->PF_CheckinPath(in_data->effect_ref, path, false, pathPP);
      pathPP = nullptr;
    }
  }
  if (!pathPP) PrepareBuiltInShape();
}

void FinishPath(PF_InData* in_data) {
  if (pathPP) {
    PathQuerySuite->PF_CheckinPath(in_data->effect_ref, path, false, pathPP);
    pathPP = nullptr;
  }
  ReleasePathArrays();
  if (path != 0) {
    ReleaseSuite(in_data, kPFPathDataSuite, kPFPathDataSuiteVersion1, const_cast<PF_PathDataSuite1*>(PathDataSuite));
    ReleaseSuite(in_data, kPFPathQuerySuite, kPFPathQuerySuiteVersion1,
                 const_cast<PF_PathQuerySuite1*>(PathQuerySuite));
    PathDataSuite = nullptr;
    PathQuerySuite = nullptr;
  }
}

float MapPathCompleteness(float t) {
  const float c = _EmCompleteness;
  const float M = _EmCompletenessM;
  const bool odd = _EmCompleteness2 != 0;
  if (c == 1.0f) return t;
  if (c >= 0) return odd ? t * (1 - M) + M : t * M;
  if (c < 0) return odd ? 1 - ((M + 1) * t - M) : t * M + 1;
  return t;
}

float ShiftPathPosition(float t) {
  if (_EmShift != 0) {
    t = t + _EmShift;
    if (t > 1) t = t - std::trunc(t);
    if (t < 0) t = t - std::trunc(t) + 1;
  }
  return t;
}

void SampleEmitterAt(float t, float& x, float& y, float& dx, float& dy, float& angle) {
  if (pathPP) {
    SampleHostPath(t, x, y, dx, dy, angle);
    return;
  }
  switch (_ShapeType) {
    case 8:
      GetPathIP(t, x, y, dx, dy, angle);
      return;
    case 3:
    case 4:
      SampleSections(t, x, y, &dx, &dy, angle);
      return;
    case 5:
    case 9:
      SampleCircle(t, x, y, dx, dy, angle);
      return;
    case 2:
      if (t >= 0 && t <= 1) {
        float gx, gy;
        SampleBezierCurve(t, x, y, gx, gy, angle);
      } else {
        SampleBezierContinuation(t, x, y, angle);
      }
      DirectionOf(angle, dx, dy);
      return;
    case 1:
      SamplePointShape(t, x, y, angle);
      dx = static_cast<float>(std::sin(static_cast<double>(_Direction)));
      dy = static_cast<float>(-std::cos(static_cast<double>(_Direction)));
      return;
    default:
      SamplePointShape(t, x, y, angle);
      DirectionOf(angle, dx, dy);
      return;
  }
}

void GetPathIP(float t, float& x, float& y, float& dx, float& dy, float& angle) {
  if (!ipRib || !ipPoint || NipRib < 1) {
    x = y = dx = dy = angle = 0;
    return;
  }
  const float target = t * PathLength;
  float sum = 0;
  float len = 0;
  int k = 0;
  while (k < NipRib && target > sum) {
    len = ipRib[k].length;
    sum += len;
    ++k;
  }
  int r = k - 1;
  if (r < 0) r = 0;
  if (r > NipRib - 1) r = NipRib - 1;

  float w1, w2;
  if (k == 0 || len == 0) {
    w1 = 0, w2 = 1;
  } else {
    w1 = (sum - target) / len;
    if (w1 < 0 || w1 > 1) {
      w1 = 1, w2 = 0;
    } else {
      w2 = 1 - w1;
    }
  }
  const IPPoint& A = ipPoint[ipRib[r].p1];
  const IPPoint& B = ipPoint[ipRib[r].p2];
  x = w1 * A.x + w2 * B.x;
  y = w1 * A.y + w2 * B.y;
  float nx = w1 * A.nx + w2 * B.nx;
  float ny = w1 * A.ny + w2 * B.ny;

  double normalAngle;
  if (nx == 0)
    normalAngle = ny < 0 ? -kHalfPi : kHalfPi;
  else
    normalAngle = std::atan(static_cast<double>(ny / nx)) + (nx < 0 ? 3.141592 : 0);
  // The contour runs a quarter turn from its outward normal.
  angle = static_cast<float>(normalAngle + 1.570796);
  DirectionOf(angle, dx, dy);
}

void GetPathPoint(int segment, float a, float b, float t, float& x, float& y, float& dx, float& dy,
                  float& angle) {
  if (pathPP) {
    if (segment < 0 || segment >= pathNumSeg || !pathVertices) {
      // No such segment: nothing to read.
      x = y = angle = 0;
      return;
    }
    LoadSegment(segment, (segment + 1) % pathNumSeg);
    BezierPartPosDer(a / b, ppx, ppy, &x, &y, &dx, &dy);
    angle = std::atan(dy / dx);
    if (dx < 0) angle += kPi;
    return;
  }
  // The built-in shapes at t, without remapping; only the curve of the
  // Bezier gives direction outputs, its raw derivative.
  switch (_ShapeType) {
    case 2:
      if (t > 0 && t < 1)
        SampleBezierCurve(t, x, y, dx, dy, angle);
      else
        SampleBezierContinuation(t, x, y, angle);
      return;
    case 3:
    case 4:
      SampleSections(t, x, y, nullptr, nullptr, angle);
      return;
    case 5:
    case 9: {
      float ignoredX, ignoredY;
      SampleCircle(t, x, y, ignoredX, ignoredY, angle);
      return;
    }
    default:
      SamplePointShape(t, x, y, angle);
      return;
  }
}
