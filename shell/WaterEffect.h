#pragma once
#include <QImage>
#include <functional>
#include <vector>

// A water surface over a picture: drops and mouse strokes raise waves that spread, fade and refract the
// picture beneath. Integer arithmetic only, cells reached through row tables; cheap enough to run every
// 45 ms on the user-interface thread for the about box's picture.
class TWaterEffect
{
public:
    TWaterEffect();

    int width() const { return m_width; }
    int height() const { return m_height; }
    int damping() const { return m_damping; }

    // Sets the size (both 0 when either is not positive), reallocates the buffers and clears them.
    void Resize(int width, int height);
    void ClearBuffers();
    // Adds `strength` to every cell of a disc of `radius` around (x, y), cut off at the borders. A
    // coordinate outside the surface means "anywhere": a random centre at least radius+1 from the edges.
    void AddDrop(int x, int y, int strength, int radius);
    // Computes the next surface from the current and the previous one.
    void Step();
    // Draws `source` refracted by the current surface into `target` (both become 24-bit pictures).
    void Paint(QImage &source, QImage &target) const;
    void Render(QImage &source, QImage &target);

    // Current height at (x, y); 0 outside the surface.
    int cell(int x, int y) const;
    bool isFlat() const;

    // Uniform integer in 0..n-1; replaceable so drops can be placed predictably.
    void setRandom(std::function<int(int)> random) { m_random = std::move(random); }

private:
    int randomCentre(int extent, int radius) const;

    int m_width = 0;
    int m_height = 0;
    int m_damping = 20;
    std::vector<int> m_bufA;
    std::vector<int> m_bufB;
    std::vector<int *> m_cur;  // row starts of the current surface
    std::vector<int *> m_prev; // row starts of the previous surface
    std::function<int(int)> m_random;
};
