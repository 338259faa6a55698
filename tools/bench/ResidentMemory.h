#pragma once

#include <cstdio>
#include <unistd.h>

/** The process's resident memory in KiB (/proc/self/statm), or 0 when it cannot be read. */
inline double residentKiB()
{
    long pages = 0, resident = 0;

    if (auto* f = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;

        std::fclose (f);
    }

    return (double) resident * (double) sysconf (_SC_PAGESIZE) / 1024.0;
}
