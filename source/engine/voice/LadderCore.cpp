#include "engine/voice/LadderCore.h"

#include <cmath>

LadderCore::Outputs LadderCore::step (float v, float gain, float feedback, float loopFactor) noexcept
{
    const float p = previousInput;
    previousInput = v;

    auto& s = stage;

    // Input saturation, driven by an estimate of the signal at the loop's summing point.
    const float y = loopFactor * s[3] + 2.0f * (p + v) + 0.14f;
    const float y2 = y * y;
    const float c = (y2 + 50.0f) / (15.0f * y2 + 50.0f);

    // Each stage's gain falls gently as its own state swings; the offset makes it asymmetric, as in
    // a transistor ladder. The four are independent and suit four-lane vector arithmetic.
    const std::array<float, 4> previous { c, s[0], s[1], s[2] };
    std::array<float, 4> g {}, rho {};
    for (size_t j = 0; j < 4; ++j)
    {
        const float o = s[j] - 0.6f * previous[j] + 0.14f;
        const float o2 = o * o;
        const float z = o2 * o2;
        const float t = ((z + 105.0f) * z + 200.0f) / ((6.0f * z + 220.0f) * z + 200.0f);
        g[j] = gain * t;
        rho[j] = 1.0f / (1.0f + g[j]);
    }

    // Closed-form solution of the loop: the fourth output as a function of the input.
    const float r23 = rho[2] * rho[3];
    const float r123 = rho[1] * r23;
    const float r0123 = rho[0] * r123;
    const float sum = r0123 * g[1] * g[2] * g[3] * s[0] + r123 * g[2] * g[3] * s[1] + r23 * g[3] * s[2] + rho[3] * s[3];
    const float gamma = c * g[0] * g[1] * g[2] * g[3] * r0123;
    const float y3 = (sum + gamma * v) / (1.0f + feedback * gamma);

    const float x0 = c * (v - feedback * y3);
    const float y0 = (g[0] * x0 + s[0]) * rho[0];
    const float y1 = (g[1] * y0 + s[1]) * rho[1];
    const float y2out = (g[2] * y1 + s[2]) * rho[2];

    s[0] += 2.0f * g[0] * (x0 - y0);
    s[1] += 2.0f * g[1] * (y0 - y1);
    s[2] += 2.0f * g[2] * (y1 - y2out);
    s[3] += 2.0f * g[3] * (y2out - y3);

    return { y1, y3 };
}

bool LadderCore::isFinite() const noexcept
{
    return std::isfinite (stage[0]) && std::isfinite (stage[1]) && std::isfinite (stage[2]) && std::isfinite (stage[3])
           && std::isfinite (previousInput);
}
