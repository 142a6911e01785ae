#pragma once
// Where the time of a windowed launch goes: with BUSRIDE_LAUNCH_TIMES set, each mark writes one
// line on stderr, "launch: <ms> <what>", the milliseconds since the launch. Set to a wall-clock
// time in seconds (BUSRIDE_LAUNCH_TIMES=$(date +%s.%N) busride ...), they count from that moment,
// which takes in the loading of the program itself; set to anything else, from the first mark.
namespace br::launch {

bool enabled();
void mark(const char* what);

}  // namespace br::launch
