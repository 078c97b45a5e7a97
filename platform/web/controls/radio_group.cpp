#include "web/controls/radio_group.h"

#include <charconv>

#include "rtl/typinfo.h"

namespace {
// An item's caption is HTML; an image in it stands beside the item's text, so one without an
// alt text gets alt="" and a screen reader reads the text alone.
std::string WithDecorativeImages(const std::string& Html) {
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = Html.find("<img"); at != std::string::npos; at = Html.find("<img", at + 4)) {
    std::size_t end = Html.find('>', at);
    if (end == std::string::npos) break;
    out.append(Html, from, at + 4 - from);
    if (Html.substr(at, end - at).find(" alt=") == std::string::npos) out += " alt=\"\"";
    from = at + 4;
  }
  return out.append(Html, from);
}
}  // namespace

const TClassInfo& TIWRadioGroup::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TIWRadioGroup>("TIWRadioGroup", &TIWControl::StaticClassInfo())
          .Object("Items", [](TIWRadioGroup& g) { return g.Items(); })
          .Prop("ItemIndex", &TIWRadioGroup::ItemIndex, &TIWRadioGroup::SetItemIndex)
          .Default(-1)
          .Prop("Editable", &TIWRadioGroup::Editable)
          .Default(true)
          .Event("OnClick", &TIWRadioGroup::OnClick)
          .Build();
  return info;
}
KEL_REGISTER_CLASS(TIWRadioGroup)

bool TIWRadioGroup::DispatchEvent(const std::string& Event, const std::string& Arg) {
  if (Event != "click" || !Editable) return false;
  int index = -1;
  auto r = std::from_chars(Arg.data(), Arg.data() + Arg.size(), index);
  if (r.ec != std::errc() || r.ptr != Arg.data() + Arg.size() || index < 0 || index >= FItems.Count()) return false;
  FItemIndex = index;
  if (OnClick) OnClick(this);
  return true;
}

void TIWRadioGroup::RenderAttributes(THtmlWriter& W) const {
  W.Attr("role", "radiogroup").Attr("data-kel-radio", "");
  if (!IsEnabled() || !Editable) W.Attr("aria-disabled", "true");
}

void TIWRadioGroup::RenderContent(THtmlWriter& W) const {
  bool accepts = IsEnabled() && Editable;
  for (int i = 0; i < FItems.Count(); ++i) {
    W.Raw("<label class=\"kel-radio\"><input type=\"radio\"").Attr("name", Name()).Attr("value", i);
    W.Attr("id", Name() + "_" + std::to_string(i));
    if (i == FItemIndex) W.Raw(" checked");
    if (!accepts) W.Raw(" disabled");
    W.Raw("> ").Raw(WithDecorativeImages(FItems.Strings(i))).Raw("</label><br>");
  }
}
