/*
 * Turns a binary glTF file held in memory into one triangle mesh of interleaved vertices and
 * indices. readGltfMesh() has tinygltf parse the bytes with disk access refused, then hands the
 * primitives of the first mesh one by one to appendPrimitive(), which reads their attributes
 * through an AccessorReader and adds them after what the mesh already holds. The step that fails
 * writes the caller's `reason` and returns false, which is passed up at once. The mesh may be
 * partly filled by then, so it is fit for use only after true.
 */
#include "platform/render/GltfReader.h"

// Debian's tinygltf is a header whose library is compiled where this is defined, once. The
// game's models carry no pictures (surfaces come from their own files), so its image code stays
// out.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

constexpr int kTriangles = TINYGLTF_MODE_TRIANGLES;
constexpr int kUnspecifiedMode = -1;  // what tinygltf leaves for the default, triangles

// A model is one file: tinygltf asks for nothing from the disk but what these refuse.
tinygltf::FsCallbacks noFiles() {
    tinygltf::FsCallbacks callbacks{};
    callbacks.FileExists = [](const std::string&, void*) { return false; };
    callbacks.ExpandFilePath = [](const std::string& path, void*) { return path; };
    callbacks.ReadWholeFile = [](std::vector<unsigned char>*, std::string* err,
                                 const std::string& path, void*) {
        // `err` may be null, and tinygltf may already have written to it, so the text is appended
        // rather than assigned.
        if (err) *err += "a model names no other file, and this one names " + path;
        return false;
    };
    callbacks.WriteWholeFile = [](std::string*, const std::string&,
                                  const std::vector<unsigned char>&, void*) { return false; };
    return callbacks;
}

// tinygltf's complaint on one line.
std::string oneLine(std::string text) {
    // Newlines become spaces before the trim, so a final newline goes too: "a\nb\n" ends as "a b".
    // A text with nothing left gets the general message, so a refusal has a reason to show.
    std::replace(text.begin(), text.end(), '\n', ' ');
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text.empty() ? "it is not a glTF binary file" : text;
}

// The elements of one accessor as floats or indices, read only where they lie inside their
// buffer.
class AccessorReader {
public:
    // Both references are kept, not copied: the model and the reason must outlive the reader.
    AccessorReader(const tinygltf::Model& model, std::string& reason)
        : model_(model), reason_(reason) {}

    // The `components` floats of each element of accessor `index`, or false. Normalised
    // integers (colours) become 0..1.
    bool floats(int index, const char* what, int components, std::vector<float>& out) {
        // find() comes first because the lines below dereference the accessor; it has already
        // written the reason when it returns null.
        const tinygltf::Accessor* accessor = find(index, what);
        if (!accessor) return false;
        if (this->components(index) != components) {
            return fail(std::string(what) + " have " + std::to_string(this->components(index)) +
                        " components, not " + std::to_string(components));
        }
        const bool isFloat = accessor->componentType == TINYGLTF_COMPONENT_TYPE_FLOAT;
        const bool isByte = accessor->componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
        const bool isShort = accessor->componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
        // Integers without the normalised flag are refused, since dividing them by their type's
        // maximum would change what they mean.
        if (!isFloat && !((isByte || isShort) && accessor->normalized))
            return fail(std::string(what) + " is neither floats nor normalised integers");
        const unsigned char* data = nullptr;
        std::size_t stride = 0;
        if (!locate(*accessor, what, data, stride)) return false;
        // Sized only after locate() has held the count against the buffer; a false count of
        // billions would otherwise be allocated first. The output is packed whatever the stride of
        // the input: with 3 components, the second float of element 2 lands at 2 * 3 + 1 = 7.
        out.resize(accessor->count * static_cast<std::size_t>(components));
        for (std::size_t e = 0; e < accessor->count; ++e) {
            const unsigned char* element = data + e * stride;
            for (int c = 0; c < components; ++c) {
                float value = 0.f;
                if (isFloat) {
                    // Copied rather than read through a float pointer, as the bytes need not be
                    // aligned for a float.
                    std::memcpy(&value, element + c * 4, 4);
                } else if (isByte) {
                    // The full range maps onto 0..1: 255 gives 1 and 51 gives 0.2. Shorts do the
                    // same with 65535.
                    value = static_cast<float>(element[c]) / 255.f;
                } else {
                    std::uint16_t raw = 0;
                    std::memcpy(&raw, element + c * 2, 2);
                    value = static_cast<float>(raw) / 65535.f;
                }
                out[e * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] = value;
            }
        }
        return true;
    }

    // The indices of accessor `index` (unsigned bytes, shorts or ints), or false.
    bool indices(int index, std::vector<std::uint32_t>& out) {
        const tinygltf::Accessor* accessor = find(index, "the indices");
        if (!accessor) return false;
        if (accessor->type != TINYGLTF_TYPE_SCALAR) return fail("the indices are not scalars");
        int size = 0;
        // The size chosen here is also the number of bytes copied per index below, so a new case
        // must give the exact width of its type.
        switch (accessor->componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                size = 1;
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
                size = 2;
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
                size = 4;
                break;
            default:
                return fail("the indices are not unsigned integers");
        }
        const unsigned char* data = nullptr;
        std::size_t stride = 0;
        if (!locate(*accessor, "the indices", data, stride)) return false;
        out.resize(accessor->count);
        for (std::size_t e = 0; e < accessor->count; ++e) {
            // Zeroed for each element because a narrow index fills only the low bytes: the short
            // stored as 2C 01 becomes 300, with the upper two bytes left at 0.
            std::uint32_t value = 0;
            std::memcpy(&value, data + e * stride,
                        static_cast<std::size_t>(size));  // little-endian
            out[e] = value;
        }
        return true;
    }

    // How many components each element of accessor `index` has; 0 for no such accessor.
    int components(int index) const {
        // Checks the range itself, as appendPrimitive() calls it on a colour accessor before
        // find() has seen the index.
        if (index < 0 || static_cast<std::size_t>(index) >= model_.accessors.size()) return 0;
        return tinygltf::GetNumComponentsInType(
            static_cast<std::uint32_t>(model_.accessors[static_cast<std::size_t>(index)].type));
    }

private:
    const tinygltf::Accessor* find(int index, const char* what) {
        if (index < 0 || static_cast<std::size_t>(index) >= model_.accessors.size()) {
            fail(std::string(what) + " name accessor " + std::to_string(index) +
                 ", which is not in the file");
            return nullptr;
        }
        const tinygltf::Accessor& accessor = model_.accessors[static_cast<std::size_t>(index)];
        // A sparse accessor keeps replacement values apart from its buffer view. locate() looks at
        // the view alone, so reading one here would give the wrong numbers without a word.
        if (accessor.sparse.isSparse) {
            fail(std::string(what) + " are sparse, which models are not written as");
            return nullptr;
        }
        return &accessor;
    }

    // Where the accessor's first element lies and how far apart its elements are, once every
    // element is known to lie inside its buffer view and the view inside its buffer.
    bool locate(const tinygltf::Accessor& accessor, const char* what, const unsigned char*& data,
                std::size_t& stride) {
        if (accessor.bufferView < 0 ||
            static_cast<std::size_t>(accessor.bufferView) >= model_.bufferViews.size())
            return fail(std::string(what) + " have no buffer view in the file");
        const tinygltf::BufferView& view =
            model_.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
        if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model_.buffers.size())
            return fail(std::string(what) + " have no buffer in the file");
        const std::vector<unsigned char>& buffer =
            model_.buffers[static_cast<std::size_t>(view.buffer)].data;
        // The view's own stride when it sets one, as for interleaved data, else the packed size of
        // one element. tinygltf gives a negative number for a layout it cannot work out.
        const int byteStride = accessor.ByteStride(view);
        if (byteStride <= 0) return fail(std::string(what) + " have an unreadable layout");
        const std::size_t elementSize = static_cast<std::size_t>(tinygltf::GetComponentSizeInBytes(
                                            static_cast<std::uint32_t>(accessor.componentType))) *
                                        static_cast<std::size_t>(tinygltf::GetNumComponentsInType(
                                            static_cast<std::uint32_t>(accessor.type)));
        stride = static_cast<std::size_t>(byteStride);
        // The length is compared with what remains after the offset, not added to it, because the
        // sum of two huge values could wrap round to a small one.
        const bool viewInBuffer =
            view.byteOffset <= buffer.size() && view.byteLength <= buffer.size() - view.byteOffset;
        // Counted in elements, not bytes, so a count of billions cannot wrap round past the check.
        const std::size_t room =
            accessor.byteOffset <= view.byteLength ? view.byteLength - accessor.byteOffset : 0;
        // The last element needs its own bytes but no full stride after it. With 12-byte elements
        // 24 apart in 60 bytes of room, (60 - 12) / 24 = 2, so a count of 3 fits and 4 does not.
        // `room >= elementSize` must be tested first, or the subtraction would wrap.
        const bool elementsInView =
            accessor.count == 0 || (stride >= elementSize && room >= elementSize &&
                                    accessor.count - 1 <= (room - elementSize) / stride);
        if (!viewInBuffer || !elementsInView)
            return fail(std::string(what) + " run past the end of their buffer");
        // Formed only once the checks have passed. It points into the model's own buffer, so it
        // holds only while the model is alive and unchanged.
        data = buffer.data() + view.byteOffset + accessor.byteOffset;
        return true;
    }

    // Returns false every time, so a check can report and leave in one statement.
    bool fail(std::string why) {
        reason_ = std::move(why);
        return false;
    }

    const tinygltf::Model& model_;
    std::string& reason_;
};

// One primitive's vertices and indices, after those already in `mesh`.
bool appendPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& primitive,
                     GltfMesh& mesh, std::string& reason) {
    if (primitive.mode != kTriangles && primitive.mode != kUnspecifiedMode) {
        reason = "its mesh draws mode " + std::to_string(primitive.mode) + ", not triangles";
        return false;
    }
    // An absent attribute gives -1, which no real accessor has, so "below 0" is the test for
    // absence throughout.
    const auto attribute = [&](const char* name) {
        const auto found = primitive.attributes.find(name);
        return found == primitive.attributes.end() ? -1 : found->second;
    };
    if (attribute("POSITION") < 0) {
        reason = "its mesh has no positions";
        return false;
    }
    // Normals are required, not worked out from the triangles; texture coordinates and colours may
    // be missing and get defaults below.
    if (attribute("NORMAL") < 0) {
        reason = "its mesh has no normals";
        return false;
    }
    AccessorReader read(model, reason);
    std::vector<float> positions, normals, uvs, colours;
    if (!read.floats(attribute("POSITION"), "the positions", 3, positions) ||
        !read.floats(attribute("NORMAL"), "the normals", 3, normals))
        return false;
    const std::size_t count = positions.size() / 3;
    if (normals.size() != count * 3) {
        reason = "its mesh has " + std::to_string(normals.size() / 3) + " normals for " +
                 std::to_string(count) + " positions";
        return false;
    }
    if (attribute("TEXCOORD_0") >= 0 && !read.floats(attribute("TEXCOORD_0"),
                                                     "the texture "
                                                     "coordinates",
                                                     2, uvs))
        return false;
    if (attribute("COLOR_0") >= 0) {
        const int index = attribute("COLOR_0");
        // Three components are read as three; any other number is asked for as four, so that
        // floats() refuses two, say, with its own message.
        const int components = read.components(index) == 3 ? 3 : 4;
        if (!read.floats(index, "the colours", components, colours)) return false;
    }
    const std::size_t colourComponents = colours.size() == count * 3 ? 3 : 4;
    // Empty means there is nothing to compare, and the defaults below stand in. Otherwise the
    // vertex loop would read past the end of a list shorter than the positions.
    if ((!uvs.empty() && uvs.size() != count * 2) ||
        (!colours.empty() && colours.size() != count * colourComponents)) {
        reason = "its mesh's attributes differ in count";
        return false;
    }
    std::vector<std::uint32_t> indices;
    if (primitive.indices >= 0) {
        if (!read.indices(primitive.indices, indices)) return false;
    } else {
        // Without indices the vertices are taken in file order, three to a triangle.
        indices.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            indices[i] = static_cast<std::uint32_t>(i);
    }
    if (indices.size() % 3 != 0) {
        reason = "its mesh has " + std::to_string(indices.size()) +
                 " indices, not a whole number of triangles";
        return false;
    }
    // Indices in the file count from the primitive's own first vertex. With 24 vertices already in
    // the mesh, index 5 becomes 29. This must be taken before the loop below adds vertices.
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size() / GltfMesh::kVertexFloats);
    for (const std::uint32_t index : indices) {
        // Compared before `first` is added: afterwards a bad index could pass for a vertex of
        // another primitive.
        if (index >= count) {
            reason = "index " + std::to_string(index) + " is past its " + std::to_string(count) +
                     " vertices";
            return false;
        }
        mesh.indices.push_back(first + index);
    }
    // Each vertex is 3 position, 3 normal, 2 texture and 4 colour floats, 12 in all.
    // `kVertexFloats` must match, or `first` is wrong from the second primitive on.
    for (std::size_t v = 0; v < count; ++v) {
        mesh.vertices.insert(mesh.vertices.end(), positions.begin() + static_cast<long>(v * 3),
                             positions.begin() + static_cast<long>(v * 3 + 3));
        mesh.vertices.insert(mesh.vertices.end(), normals.begin() + static_cast<long>(v * 3),
                             normals.begin() + static_cast<long>(v * 3 + 3));
        mesh.vertices.push_back(uvs.empty() ? 0.f : uvs[v * 2]);
        mesh.vertices.push_back(uvs.empty() ? 0.f : uvs[v * 2 + 1]);
        for (std::size_t c = 0; c < 4; ++c) {
            // Whatever the file does not give is 1: no colours means opaque white, and
            // three-component colours get an alpha of 1.
            const bool given = !colours.empty() && c < colourComponents;
            mesh.vertices.push_back(given ? colours[v * colourComponents + c] : 1.f);
        }
    }
    return true;
}

}  // namespace

// Adds to `mesh` without clearing it, so pass an empty one. Node transforms are not applied:
// vertices come out as the mesh stores them.
bool readGltfMesh(std::string_view glb, GltfMesh& mesh, std::string& reason) {
    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks(noFiles());
    tinygltf::Model model;
    std::string err;
    std::string warn;
    if (!loader.LoadBinaryFromMemory(&model, &err, &warn,
                                     reinterpret_cast<const unsigned char*>(glb.data()),
                                     static_cast<unsigned int>(glb.size()))) {
        reason = oneLine(err);
        return false;
    }
    if (model.meshes.empty()) {
        reason = "it holds no mesh";
        return false;
    }
    for (const tinygltf::Primitive& primitive : model.meshes.front().primitives) {
        if (!appendPrimitive(model, primitive, mesh, reason)) return false;
        // With no material the index is negative and the cast gives a huge number, so the sign is
        // tested before it is used. One double-sided material makes the whole mesh double-sided,
        // as the primitives are merged.
        const auto material = static_cast<std::size_t>(primitive.material);
        if (primitive.material >= 0 && material < model.materials.size())
            mesh.doubleSided = mesh.doubleSided || model.materials[material].doubleSided;
    }
    // Asked after the loop because a primitive with no indices passes appendPrimitive(), 0 being a
    // multiple of 3; only a mesh left with none at all is refused.
    if (mesh.indices.empty()) {
        reason = "its mesh has no triangles";
        return false;
    }
    return true;
}

}  // namespace engine
