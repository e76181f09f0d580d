// Unit meshes the GL renderer draws every MeshShape with, built once on the CPU
// (no GL here, so tests can check them). Sizes follow the engine's shapes: a
// sphere of diameter 1, a cube of side 1, a quad of 1 x 1 in the x-y plane, a
// disc and a ring of outer radius 0.5 lying in the x-z plane (facing +y), a
// capsule 2 high along y, a cone from y = -0.5 to its tip at y = 0.5, a torus of
// outer radius 0.5 around y. Custom meshes are small compositions of these.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/render.h"

namespace eh::gl {

struct MeshData {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<Color> colors;  // per-vertex colour multiplier (custom meshes paint their parts)
  std::vector<uint16_t> indices;  // triangles
  float radius = 0.f;             // bounding sphere radius about the origin

  void Append(const MeshData& other, const glm::mat4& transform, const Color& color = Color(1.f));
  void FinishBounds();
};

// A surface of revolution about y from a profile of (radius, y) points and their
// normals, `segments` around; vertices run row by row (segments + 1 a row).
MeshData Revolve(const std::vector<Vec2>& profile, const std::vector<Vec2>& profileNormals, int segments);
MeshData BuildSphere(int segments, int rings);
MeshData BuildCube();
MeshData BuildQuad();
MeshData BuildDisc(int segments);
MeshData BuildRing(int segments, float innerRadius);
MeshData BuildCapsule(int segments, int rings);
MeshData BuildCone(int segments);
MeshData BuildTorus(int segments, int sides, float majorRadius, float minorRadius);
// The halo drawn around glowing rings: from 0.6 to 1.4 of a ring of radius 0.5 in x-z.
MeshData BuildGlowRing(int segments);

// Names of the custom meshes the renderer knows ("rocket", "donut", ...).
const std::vector<std::string>& CustomMeshNames();
// A custom mesh by name; false when the name is unknown (the caller draws a sphere).
bool BuildCustomMesh(std::string_view name, MeshData* out);

// The mesh for a shape at the renderer's detail (`lowDetail` for low quality).
MeshData BuildShape(MeshShape shape, bool lowDetail);

}  // namespace eh::gl
