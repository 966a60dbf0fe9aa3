#pragma once

#include "app/RandomSource.h"

#include <random>

// Seeded from the clock's seconds since midnight when created.
class TimerRandomSource : public RandomSource {
public:
    TimerRandomSource();
    double next() override;

private:
    std::mt19937 m_generator;
};
