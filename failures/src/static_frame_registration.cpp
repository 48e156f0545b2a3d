// Stand-ins for the unwinder's registration of a program's unwind table,
// linked into static programs only (see failures/CMakeLists.txt).
//
// The start files of a static link hand the program's whole unwind table to
// the unwinder before main. The unwinder then sorts every entry of that
// table at the first raise, some 3.5 million instructions, although the
// linker has already written a sorted search table into the program header
// (--eh-frame-hdr) that it uses for every program not handed to it. The link
// wraps the two registration calls (--wrap), so the start files reach these
// empty ones and each raise searches the linker's table, as it does in a
// dynamically linked program.

extern "C" {

void __wrap___register_frame_info(const void* table, void* object);
void* __wrap___deregister_frame_info(const void* table);

void __wrap___register_frame_info(const void*, void*) {}

// Nothing was registered, so there is nothing to give back.
void* __wrap___deregister_frame_info(const void*) { return nullptr; }

}  // extern "C"
