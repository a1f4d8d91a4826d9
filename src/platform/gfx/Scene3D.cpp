/*
 * Builds sphere and plane meshes, links nodes into a tree and projects scene points to device
 * coordinates. Both meshes store eight floats a vertex (position, normal, u v), and their indices
 * count vertices, not floats. A parent shares ownership of its children, while a child holds a
 * plain pointer back.
 */
#include "platform/gfx/Scene3D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

std::shared_ptr<Geometry3D> Geometry3D::sphere(double r, int segW, int segH) {
    segW = std::max(segW, 3);
    segH = std::max(segH, 2);
    auto g = std::make_shared<Geometry3D>();
    g->closed = true;
    const double pi = std::numbers::pi;
    for (int j = 0; j <= segH; ++j) {
        double v = static_cast<double>(j) / segH;
        double phi = v * pi;
        // Runs to segW inclusive: the seam's points are stored twice, once with u = 0 and once
        // with u = 1, so the texture does not run backwards across the last column.
        for (int i = 0; i <= segW; ++i) {
            double u = static_cast<double>(i) / segW;
            double th = u * 2 * pi;
            double nx = std::sin(phi) * std::cos(th), ny = std::cos(phi), nz = std::sin(phi) * std::sin(th);
            for (double f : {nx * r, ny * r, nz * r, nx, ny, nz, u, v})
                g->vertices.push_back(static_cast<float>(f));
        }
    }
    for (int j = 0; j < segH; ++j) {
        for (int i = 0; i < segW; ++i) {
            // With segW = 3 a row has 4 vertices, so j = 1, i = 2 gives a = 6, b = 7, c = 10, d =
            // 11.
            uint32_t a = static_cast<uint32_t>(j * (segW + 1) + i), b = a + 1,
                     c = a + static_cast<uint32_t>(segW + 1), d = c + 1;
            for (uint32_t k : {a, c, b, b, c, d}) g->indices.push_back(k);
        }
    }
    return g;
}

std::shared_ptr<Geometry3D> Geometry3D::plane(double w, double h) {
    auto g = std::make_shared<Geometry3D>();
    const double hw = w / 2, hh = h / 2;
    const double corners[4][4] = {{-hw, hh, 0, 0}, {hw, hh, 1, 0}, {-hw, -hh, 0, 1}, {hw, -hh, 1, 1}};
    for (auto& c : corners) {
        for (double f : {c[0], 0.0, c[1], 0.0, 1.0, 0.0, c[2], c[3]})
            g->vertices.push_back(static_cast<float>(f));
    }
    g->indices = {0, 2, 1, 1, 2, 3};
    return g;
}

void Object3D::addChild(std::shared_ptr<Object3D> child) {
    if (!child || child.get() == this) return;
    // Detaching first keeps the node in one child list; the argument keeps it alive while the old
    // parent lets go.
    child->removeFromParent();
    child->_parent = this;
    _children.push_back(std::move(child));
}

void Object3D::removeChild(Object3D* child) {
    for (size_t i = 0; i < _children.size(); ++i) {
        if (_children[i].get() == child) {
            // Cleared before the erase, which may destroy the child.
            child->_parent = nullptr;
            _children.erase(_children.begin() + static_cast<long>(i));
            return;
        }
    }
}

void Object3D::removeFromParent() {
    if (_parent) _parent->removeChild(this);
}

void Camera3D::project(const Vector3D& p, double aspect, double& nx, double& ny) const {
    double dx = p.x - position.x, dy = p.y - position.y;
    // The view turns against the camera: roll = -90 gives r = +90 degrees, taking (dx, dy) = (1,
    // 0) to (0, 1).
    double r = -roll * std::numbers::pi / 180.0;
    double vx = dx * std::cos(r) - dy * std::sin(r);
    double vy = dx * std::sin(r) + dy * std::cos(r);
    double halfH = projectionHeight / 2;
    double halfW = halfH * (aspect > 0 ? aspect : 1);
    nx = vx / halfW;
    ny = vy / halfH;
}

}  // namespace platform
