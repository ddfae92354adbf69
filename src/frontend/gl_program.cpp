#include "frontend/gl_program.hpp"

namespace convoy::frontend {

GlProgram::GlProgram(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
                     ShaderDialect dialect)
    : device_(&GlDevice::shared(dialect)), program_(device_->createProgram(name, vertexBody, fragmentBody)) {}

void GlProgram::use() const {
    if (device_) device_->useProgram(program_);
}

GLint GlProgram::uniform(const char* name) const {
    return device_ ? device_->uniformLocation(program_, name) : -1;
}

}  // namespace convoy::frontend
