/*
 * Shares one descriptor among copies and closes it with the last; a negative number is not owned.
 */
#include "xoq_cmd_file.h"

#include <unistd.h>

XoqCmdFile::XoqCmdFile(int fd)
{
    if (fd >= 0) {
        m_fd = std::shared_ptr<const int>(new int(fd), [](const int *owned) {
            ::close(*owned);
            delete owned;
        });
    }
}
