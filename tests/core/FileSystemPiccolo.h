#pragma once

// A small tmpfs mounted on a folder, for a full disk or a read-only folder. Linux only, and
// only where the test may mount (as root in most containers); otherwise Motivo() says why,
// for GTEST_SKIP. The mount is made in a mount namespace of this test process alone, so no
// other process ever sees it, and it is gone when the process ends even after a crash.

#include <filesystem>
#include <string>

#if defined(__linux__)
#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#endif

class FileSystemPiccolo {
public:
    FileSystemPiccolo(const std::filesystem::path& cartella, int kib) : cartella_(cartella)
    {
#if defined(__linux__)
        std::filesystem::create_directories(cartella_);
        static const std::string spazio = SpazioPrivato();
        if (!spazio.empty()) {
            motivo_ = spazio;
            return;
        }
        const std::string opzioni = "size=" + std::to_string(kib) + "k";
        if (mount("varnelo-prova", cartella_.c_str(), "tmpfs", 0, opzioni.c_str()) != 0)
            motivo_ = std::string("tmpfs non montabile: ") + std::strerror(errno);
        else
            montato_ = true;
#else
        (void)kib;
        motivo_ = "un file system piccolo si monta solo su Linux";
#endif
    }
    ~FileSystemPiccolo()
    {
#if defined(__linux__)
        if (montato_)
            umount2(cartella_.c_str(), MNT_DETACH);
#endif
    }
    FileSystemPiccolo(const FileSystemPiccolo&) = delete;
    FileSystemPiccolo& operator=(const FileSystemPiccolo&) = delete;

    bool Montato() const { return montato_; }
    const std::string& Motivo() const { return motivo_; }

    // From now on nothing can be written in it.
    bool SoloLettura()
    {
#if defined(__linux__)
        return montato_ && mount("varnelo-prova", cartella_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
#else
        return false;
#endif
    }

private:
#if defined(__linux__)
    // Empty when this process has its own mount namespace, else the reason it has not.
    static std::string SpazioPrivato()
    {
        if (unshare(CLONE_NEWNS) != 0)
            return std::string("nessun permesso di montare un file system (") + std::strerror(errno) + ")";
        // Without this the mounts would still propagate to the namespace we came from.
        if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("spazio dei mount non separabile: ") + std::strerror(errno);
        return {};
    }
#endif

    std::filesystem::path cartella_;
    bool montato_ = false;
    std::string motivo_;
};
