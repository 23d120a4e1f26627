// What the page's set-up gives the program as options rather than as keys: a link names the faces
// and the profile as options, and its keys= holds only the keys beside them.
#pragma once

#include <cstddef>

#include "console/key_record.hpp"

namespace tervanok {

// The keys that reached the program without those that `face_keys` answers of --faces and, once
// the sweep has taken it, the 100 digits of a profile typed whole into it (by --profile or the
// page's editor). The keys a wait took come first, with no place: the faces' answers first of
// all, since they are pressed before anything else, and the profile's digits last, since the sweep
// takes them ahead of every key waiting and the batches take keys only at their polls.
KeyRecord keys_beside_setup(const KeyRecord& keys, std::size_t face_keys, bool profile_typed);

}  // namespace tervanok
