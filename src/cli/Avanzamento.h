#pragma once

#include <chrono>
#include <string>
#include <utility>

// One progress line on stderr, rewritten in place at most ten times a second. Left by an
// error, it shows the last count reached and ends its line, so the message has its own.
class Avanzamento {
public:
    explicit Avanzamento(std::string cosa) : cosa_(std::move(cosa)), inizio_(std::chrono::steady_clock::now()) {}
    ~Avanzamento();
    Avanzamento(const Avanzamento&) = delete;
    Avanzamento& operator=(const Avanzamento&) = delete;
    void operator()(int fatti, int totale);
    void fine();
    double secondi() const;

private:
    std::string cosa_;
    std::chrono::steady_clock::time_point inizio_;
    std::chrono::steady_clock::time_point ultima_{};
    int fatti_ = 0;
    int totale_ = 0;
    bool scritta_ = false;
    void scrivi();
};
