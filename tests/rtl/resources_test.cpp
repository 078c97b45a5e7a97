// Embedded resources: files compiled into this test binary by kel_embed_resources.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "rtl/resources.h"
#include "rtl/stream.h"
#include "test_components.h"

namespace {

// A form whose layout is the resource named after its class (TFakeResourceForm.txt).
class TFakeResourceForm : public TComponent {
  KEL_CLASS
 public:
  using TComponent::TComponent;
  std::string Caption;
};

const TClassInfo& TFakeResourceForm::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TFakeResourceForm>("TFakeResourceForm", &TComponent::StaticClassInfo())
          .Prop("Caption", &TFakeResourceForm::Caption)
          .Build();
  return info;
}
KEL_REGISTER_CLASS(TFakeResourceForm)

TEST(ResourcesTest, ResourceHoldsTheFileBytesExactlyUnderItsNameWithoutExtension) {
  auto bytes = FindResource("rtl_binary_sample");
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(*bytes, std::string_view("A\0B\xff", 4));
  EXPECT_FALSE(FindResource("rtl_binary_sample.bin").has_value());
  EXPECT_FALSE(FindResource("RTL_BINARY_SAMPLE").has_value());
  EXPECT_FALSE(FindResource("no_such_resource").has_value());
}

TEST(ResourcesTest, LayoutIsReadFromTheResourceNamedAfterTheClass) {
  TFakeResourceForm form(nullptr);
  ReadComponentResource(form);
  EXPECT_EQ(form.Name(), "ResourceForm");
  EXPECT_EQ(form.Caption, "From a resource");

  TFakeForm noLayout(nullptr);
  EXPECT_THROW(ReadComponentResource(noLayout), EStreamError);
}

}  // namespace
