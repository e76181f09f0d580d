// Custom meshes that give the field's objects their looks at phone size:
// banded, cratered and ringed planets, storm spots, planets that split into
// eight cracked chunks, faceted rocks and the alien saucer with its lamps.
// Built once on the CPU from fixed formulas (the game's random numbers are
// never drawn); vertex colours are shades of the material's colour.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "backends/gl/meshes.h"

namespace eh::gl {

const std::vector<std::string>& ArtMeshNames();
// The mesh of that name; false when the name is not an art mesh.
bool BuildArtMesh(std::string_view name, MeshData* out);

}  // namespace eh::gl
