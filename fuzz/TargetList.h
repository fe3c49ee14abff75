// Every fuzz target, one line each: its name (the program fuzz_<name>, its seed and corpus
// folders) and the prefix of its <prefix>Run and <prefix>Seeds in targets/. To add a target,
// add its line here and its file in targets/; CMake and fuzz/run read the names from here.
FUZZ_TARGET(ini, ini)
FUZZ_TARGET(bmp, bmp)
FUZZ_TARGET(jpeg, jpeg)
FUZZ_TARGET(region, region)
FUZZ_TARGET(region_stream, regionStream)
FUZZ_TARGET(shift_jis, shiftJis)
FUZZ_TARGET(wave, wave)
FUZZ_TARGET(cursor, cursor)
FUZZ_TARGET(seen_cards, seenCards)
FUZZ_TARGET(wish, wish)
FUZZ_TARGET(raise, raise)
