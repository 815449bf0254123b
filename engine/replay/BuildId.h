// The build's identity: the commit it was built from and, for a build of a
// changed tree, a digest of the changes. Two builds of different code never
// share it; a replay names the build that made it.
#pragma once

namespace korveld {

const char* BuildId();

}  // namespace korveld
