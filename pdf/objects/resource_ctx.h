// The resource context of a document: the managers of images, color spaces
// and typefaces that canvases and resource objects reach through the
// document.
#ifndef FOLVANE_PDF_OBJECTS_RESOURCE_CTX_H
#define FOLVANE_PDF_OBJECTS_RESOURCE_CTX_H

#include <boost/shared_ptr.hpp>

namespace kest {
namespace resources {
class IImageMan;
class IColorSpaceMan;
class ITypeMan;
}  // namespace resources
namespace pdf {

class IResourceCtx {
public:
    virtual boost::shared_ptr<resources::IImageMan> image_man() = 0;
    virtual void set_image_man(boost::shared_ptr<resources::IImageMan> m) = 0;
    virtual boost::shared_ptr<resources::IColorSpaceMan> color_space_man() = 0;
    virtual void set_color_space_man(boost::shared_ptr<resources::IColorSpaceMan> m) = 0;
    virtual boost::shared_ptr<resources::ITypeMan> type_man() = 0;
    virtual void set_type_man(boost::shared_ptr<resources::ITypeMan> m) = 0;

protected:
    ~IResourceCtx() = default;
};

// Holds the three managers; each is empty until its subsystem installs it.
class ResourceCtxImpl : public IResourceCtx {
public:
    boost::shared_ptr<resources::IImageMan> image_man() override { return image_man_; }
    void set_image_man(boost::shared_ptr<resources::IImageMan> m) override { image_man_ = m; }
    boost::shared_ptr<resources::IColorSpaceMan> color_space_man() override
    {
        return color_space_man_;
    }
    void set_color_space_man(boost::shared_ptr<resources::IColorSpaceMan> m) override
    {
        color_space_man_ = m;
    }
    boost::shared_ptr<resources::ITypeMan> type_man() override { return type_man_; }
    void set_type_man(boost::shared_ptr<resources::ITypeMan> m) override { type_man_ = m; }

private:
    boost::shared_ptr<resources::IImageMan> image_man_;
    boost::shared_ptr<resources::IColorSpaceMan> color_space_man_;
    boost::shared_ptr<resources::ITypeMan> type_man_;
};

}  // namespace pdf
}  // namespace kest

#endif
