// The test binary's operator new can be made to fail, as a machine out of
// memory would, to follow a std::bad_alloc through the geometry.
#pragma once

namespace testing_geometry {

// The n-th operator new from now on throws std::bad_alloc (1 is the next
// one); 0 turns failure off. True once the armed failure has happened.
void FailNthNew(long n);
bool NewHasFailed();

}  // namespace testing_geometry
