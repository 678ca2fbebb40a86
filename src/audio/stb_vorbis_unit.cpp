// stb_vorbis's decoder, compiled once here. Built with -ffp-contract=off natively and in the
// browser alike (see the CMake files): fused multiply-adds would round differently and make
// the two builds decode different samples.
#define STB_VORBIS_NO_STDIO 1
#include <stb_vorbis.h>
