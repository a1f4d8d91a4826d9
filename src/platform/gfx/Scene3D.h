#pragma once

#include <memory>
#include <vector>

#include "platform/display/BlendMode.h"
#include "platform/display/Texture.h"
#include "platform/gfx/Math3D.h"

namespace platform {

// Triangles with positions, normals and texture coordinates.
struct Geometry3D {
    std::vector<float> vertices;  // x y z nx ny nz u v per vertex
    std::vector<uint32_t> indices;
    bool closed = false;                  // a closed solid: faces turned away from the camera are not drawn
    std::unique_ptr<TextureGpuData> gpu;  // the renderer's buffers

    // A sphere about the y axis: segmentsW around, segmentsH from the top pole (v = 0) to the
    // bottom. Texture u runs round from -x (u = 0) through +z, so u = 0.5 lies at -x; a turn of
    // -90 degrees about y brings that point towards the camera.
    static std::shared_ptr<Geometry3D> sphere(double radius, int segmentsW, int segmentsH);
    // A w x h plane in the x-z plane facing +y, picture top (v = 0) at +z: a turn of -90 degrees
    // about x makes it face the camera upright.
    static std::shared_ptr<Geometry3D> plane(double w, double h);
};

struct Material3D {
    TexturePtr texture;  // nullptr: white
    bool lit = true;     // through the scene light
    double alpha = 1;
    bool alphaBlending = false;
    BlendMode blendMode = BlendMode::Normal;
    double specular = 0;  // kept for the ball materials; no highlight is computed
};

// A node of the 3D scene: position, scale and orientation, drawn after its parent, children in
// order. Transform: parent * T(position) * orientation * S(scale).
class Object3D {
  public:
    virtual ~Object3D() = default;
    Vector3D position;
    Vector3D scale{1, 1, 1};
    Matrix3x3 orientation;
    bool visible = true;

    void addChild(std::shared_ptr<Object3D> child);
    void removeChild(Object3D* child);
    void removeFromParent();
    const std::vector<std::shared_ptr<Object3D>>& children() const { return _children; }
    Object3D* parent() const { return _parent; }

  private:
    std::vector<std::shared_ptr<Object3D>> _children;
    Object3D* _parent = nullptr;
};

class Mesh3D : public Object3D {
  public:
    Mesh3D(std::shared_ptr<Geometry3D> geometry, Material3D material)
        : geometry(std::move(geometry)), material(std::move(material)) {}
    std::shared_ptr<Geometry3D> geometry;
    Material3D material;
};

struct DirectionalLight3D {
    Vector3D direction{0, 0, 1};
    uint32_t color = 0xFFFFFF;
    double ambient = 0.4;
    double diffuse = 0.7;
};

// Looks along +z with y up; orthographic, `projectionHeight` scene units high, as wide as the
// viewport's aspect; `roll` turns it about its view axis (degrees; the phones use -90).
class Camera3D {
  public:
    Vector3D position{0, 0, -400};
    double projectionHeight = 600;
    double roll = 0;
    // Normalised device coordinates (-1..1, y up) of a scene point for a viewport aspect w / h.
    void project(const Vector3D& p, double aspect, double& ndcX, double& ndcY) const;
};

class Scene3D {
  public:
    Object3D root;
    DirectionalLight3D light;
};

}  // namespace platform
