#pragma once

#include "base/FonteFotogramma.h"
#include "imaging/MatriceRGB.h"

#include <filesystem>
#include <functional>
#include <memory>

// Where a sequence's frames come from: numbered pictures or a video file. Whoever steps through
// the frames keeps one source for as long as it steps, so that a video decodes on from the frame
// read last instead of seeking to every frame. A source is safe for two threads at once (the
// read-ahead decodes on a second core); LetturaAnticipata keeps it alive while its worker reads,
// so a source it is given must be owned by a std::shared_ptr.
class SorgenteFotogrammi : public std::enable_shared_from_this<SorgenteFotogrammi> {
public:
    virtual ~SorgenteFotogrammi() = default;

    // Decodes frame n (1-based) into destinazione as CaricaImmagine does, with its errors.
    virtual void Carica(long long n, MatriceRGB& destinazione) = 0;
    MatriceRGB Carica(long long n);

    // Where frame n is read from, for messages (NomeFonte).
    virtual FonteFotogramma Fonte(long long n) const = 0;
    // Frames come out of a decoder that goes forward: reading them in order is cheapest.
    virtual bool InOrdine() const = 0;
};

// Picture files, frame n at file(n).
class SorgenteImmagini final : public SorgenteFotogrammi {
public:
    explicit SorgenteImmagini(std::function<std::filesystem::path(long long n)> file) : file_(std::move(file)) {}

    void Carica(long long n, MatriceRGB& destinazione) override;
    using SorgenteFotogrammi::Carica;
    FonteFotogramma Fonte(long long n) const override { return {file_(n), 0}; }
    bool InOrdine() const override { return false; }

private:
    std::function<std::filesystem::path(long long)> file_;
};
