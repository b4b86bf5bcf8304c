/*
 * Simulates a wave height field on two equal integer grids whose roles swap on each step through
 * the row tables m_cur and m_prev. Resize allocates the grids and must come first; on a 0×0
 * surface AddDrop, Step and Paint do nothing. AddDrop raises cells of the current grid. Step
 * writes the next surface over the older grid and swaps the tables. Paint shifts each source pixel
 * by the local slope of the current grid. Render is Step followed by Paint.
 */
#include "shell/WaterEffect.h"

#include <QRandomGenerator>

#include <algorithm>

// The default generator gives 0 for n ≤ 0, so it never asks QRandomGenerator for an empty range.
TWaterEffect::TWaterEffect() : m_random([](int n) { return n > 0 ? int(QRandomGenerator::global()->bounded(n)) : 0; })
{}

void TWaterEffect::Resize(int width, int height)
{
    if (width <= 0 || height <= 0)
        width = height = 0;
    m_width = width;
    m_height = height;
    // The product is taken in size_t, so a large width times height cannot overflow int.
    const std::size_t cells = std::size_t(width) * std::size_t(height);
    m_bufA.assign(cells, 0);
    m_bufB.assign(cells, 0);
    // The row tables point into the buffers, so they are rebuilt after each assign, which may move
    // the data.
    m_cur.resize(height);
    m_prev.resize(height);
    for (int y = 0; y < height; ++y) {
        m_cur[y] = m_bufA.data() + std::size_t(y) * width;
        m_prev[y] = m_bufB.data() + std::size_t(y) * width;
    }
    ClearBuffers();
}

void TWaterEffect::ClearBuffers()
{
    std::fill(m_bufA.begin(), m_bufA.end(), 0);
    std::fill(m_bufB.begin(), m_bufB.end(), 0);
}

int TWaterEffect::randomCentre(int extent, int radius) const
{
    // Room for a whole disc is needed; on a surface too small for one, the middle is the only place.
    const int span = extent - 2 * radius - 1;
    // Width 100 with radius 5 gives span 89 and centres 6..94. Width 10 with radius 5 gives span
    // -1, so the centre is 5.
    if (span <= 0)
        return extent / 2;
    return m_random(32767) % span + radius + 1;
}

void TWaterEffect::AddDrop(int x, int y, int strength, int radius)
{
    if (m_width == 0 || m_height == 0 || radius < 0)
        return;
    if (x < 0 || x > m_width - 1)
        x = randomCentre(m_width, radius);
    if (y < 0 || y > m_height - 1)
        y = randomCentre(m_height, radius);
    const int r2 = radius * radius;
    // The loop limits cut the disc at the borders: with y = 2 and radius 5, dy runs from -2, not
    // -5.
    for (int dy = -std::min(y, radius); dy <= std::min(m_height - y - 1, radius); ++dy) {
        int *row = m_cur[y + dy];
        for (int dx = -std::min(x, radius); dx <= std::min(m_width - x - 1, radius); ++dx) {
            // With radius 1 this keeps a plus shape of 5 cells.
            if (dx * dx + dy * dy <= r2)
                row[x + dx] += strength;
        }
    }
}

void TWaterEffect::Step()
{
    if (m_width == 0 || m_height == 0)
        return;
    // Damping 20 gives f = 80*256/100 = 204, so each step keeps about 204/256 ≈ 80% of the wave.
    const int f = ((100 - m_damping) * 256) / 100;
    for (int y = 0; y < m_height; ++y) {
        // Border rows and columns reuse their own edge cells as neighbours.
        const int *ra = m_cur[std::max(y - 1, 0)];
        const int *rc = m_cur[y];
        const int *rb = m_cur[std::min(y + 1, m_height - 1)];
        int *out = m_prev[y];
        for (int x = 0; x < m_width; ++x) {
            const int xa = std::max(x - 1, 0);
            const int xb = std::min(x + 1, m_width - 1);
            const int s8 = ra[xa] + ra[x] + ra[xb] + rc[xa] + rc[xb] + rb[xa] + rb[x] + rb[xb];
            // out[x] still holds the older surface. With a neighbour sum of 80 and an old value of
            // 10: (20 - 10) * 204 / 256 = 7.
            out[x] = ((s8 / 4) - out[x]) * f / 256;
        }
    }
    // Only the row-pointer tables are exchanged; the buffers stay in place.
    std::swap(m_cur, m_prev);
}

void TWaterEffect::Paint(QImage &source, QImage &target) const
{
    // Both pictures are forced to 3 bytes per pixel, which the pixel indexing below assumes.
    if (source.format() != QImage::Format_RGB888)
        source = source.convertToFormat(QImage::Format_RGB888);
    if (target.format() != QImage::Format_RGB888)
        target = target.convertToFormat(QImage::Format_RGB888);
    // Only where surface, source and target all exist: a picture of another size is never overrun.
    const int w = std::min({m_width, source.width(), target.width()});
    const int h = std::min({m_height, source.height(), target.height()});
    if (w <= 0 || h <= 0)
        return;
    std::vector<const uchar *> src(h);
    for (int y = 0; y < h; ++y)
        src[y] = source.constScanLine(y);
    for (int y = 0; y < h; ++y) {
        const int *ra = m_cur[std::max(y - 1, 0)];
        const int *rc = m_cur[y];
        const int *rb = m_cur[std::min(y + 1, m_height - 1)];
        uchar *dst = target.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const int dx = rc[std::max(x - 1, 0)] - rc[std::min(x + 1, m_width - 1)];
            const int dy = ra[x] - rb[x];
            const int sx = x + dx;
            const int sy = y + dy;
            uchar *d = dst + 3 * x;
            // A displaced pixel is used only when it falls inside the drawn area. With dx = 3 the
            // pixel comes from x + 3 and each channel is lowered by 3. Otherwise the pixel is
            // copied unshifted.
            if (sx >= 0 && sx < w && sy >= 0 && sy < h) {
                const uchar *s = src[sy] + 3 * sx;
                for (int c = 0; c < 3; ++c)
                    d[c] = uchar(std::clamp(int(s[c]) - dx, 0, 255));
            } else {
                const uchar *s = src[y] + 3 * x;
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
            }
        }
    }
}

void TWaterEffect::Render(QImage &source, QImage &target)
{
    Step();
    Paint(source, target);
}

int TWaterEffect::cell(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    return m_cur[y][x];
}

bool TWaterEffect::isFlat() const
{
    // Which buffer is current is found by where row 0 points. With height 0 the empty m_bufB is
    // chosen, and all_of on it gives true.
    const std::vector<int> &cur = (m_height > 0 && m_cur[0] == m_bufA.data()) ? m_bufA : m_bufB;
    return std::all_of(cur.begin(), cur.end(), [](int v) { return v == 0; });
}
