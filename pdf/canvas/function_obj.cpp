/*
 * Builds PDF functions of type 2, 3 and 4 from option strings and writes their dictionaries. The
 * constructor parses and checks everything that can be judged at load time and keeps the values;
 * the output callbacks later format them. Type 4 is a stream holding the calculator program, with
 * the entries added to the stream's dictionary, while types 2 and 3 are plain dictionaries. The
 * functions a type 3 stitches together are turned into references in on_prepare, which has to run
 * before the entries are written.
 */
#include "pdf/canvas/function_obj.h"

#include "foundation/messages.h"
#include "foundation/option_string.h"
#include "pdf/canvas/calculator_program.h"
#include "pdf/canvas/resource_management.h"
#include "pdf/objects/content_stream.h"
#include "pdf/objects/list_option.h"
#include "pdf/objects/pdfa_conformance.h"
#include "pdf/objects/real_array.h"

#include <boost/bind/bind.hpp>

namespace kest {
namespace pdf {

namespace {

enum { opt_domain = 1, opt_range, opt_c0, opt_c1, opt_exponent, opt_func, opt_bounds, opt_encode };

constexpr kstd::symbol function_options[] = {
    {"domain", opt_domain}, {"range", opt_range},       {"c0", opt_c0},
    {"c1", opt_c1},         {"exponent", opt_exponent}, {"func", opt_func},
    {"bounds", opt_bounds}, {"encode", opt_encode},
};
// One grammar serves all three types, so an option of another type, such as bounds for type 2,
// parses but is not read.
constexpr kstd::OptionGrammar function_grammar(function_options, {});

void wrong_length()
{
    throw exception_invalid_value(msg_incorrect_option_length());
}

}  // namespace

FunctionObj::FunctionObj(IDocServices& doc, int type, const char* spec,
                         const std::vector<int>& sub_functions)
    : type_(type), doc_(doc)
{
    if (type != 2 && type != 3 && type != 4)
        throw exception_internal_error();
    try {
        // Set before parsing, which derives the expected lengths of bounds and encode from the
        // number of sub-functions.
        if (type == 3)
            sub_functions_ = sub_functions;
        parse(spec);
    } catch (const exception& e) {
        throw exception_invalid_value(msg_invalid_function_spec(), &e);
    }
    // Stands outside the try block, so a PDF/A refusal reaches the caller as it is and not as an
    // invalid function specification.
    for (const std::vector<double>* v : {&domain_, &range_, &c0_, &c1_, &bounds_, &encode_})
        doc.pdfa().limit_reals(*v, "a function's number");
    if (type == 4) {
        // Both callbacks are bound to this, so the object must stay at its address until it is
        // written; add_function creates it on the heap and passes on only the pointer.
        program_->set_dictionary_extension(
            boost::bind(&FunctionObj::write_entries, this, boost::placeholders::_1));
        set_target(program_.get());
    } else {
        dictionary_ = std::make_shared<IndirectObjectCallback>(
            doc, boost::bind(&FunctionObj::write_dictionary, this, boost::placeholders::_1));
        set_target(dictionary_.get());
    }
}

FunctionObj::~FunctionObj() = default;

void FunctionObj::parse(const char* spec)
{
    kstd::parse_info_ptr info = kstd::parse_option_string(spec, function_grammar);
    domain_ = read_real_list(*info, opt_domain, type_ == 4, any_count);
    range_ = read_real_list(*info, opt_range, false, any_count);
    // Domain and Range hold a (min, max) pair per input and output (PDF
    // Reference 3.9.1); types 2 and 3 take one input.
    if (domain_.size() % 2 != 0 || range_.size() % 2 != 0)
        wrong_length();
    if (type_ != 4 && !domain_.empty() && domain_.size() != 2)
        wrong_length();
    // PDF requires Range for type 4, as the number of outputs cannot be told from the program.
    if (type_ == 4 && range_.empty())
        throw exception_invalid_value(msg_function_range_unset());
    if (type_ == 2) {
        c0_ = read_real_list(*info, opt_c0, false, any_count);
        c1_ = read_real_list(*info, opt_c1, false, any_count);
        // An omitted list counts as one number, matching the PDF defaults of 0 for C0 and 1 for
        // C1. Three numbers in c0 with no c1 therefore fail, as 3 differs from 1.
        std::size_t n0 = c0_.empty() ? 1 : c0_.size();
        std::size_t n1 = c1_.empty() ? 1 : c1_.size();
        if (n0 != n1)
            throw exception_invalid_value(msg_function_c0_c1_inconsistent());
        exponent_ = info->option_int(opt_exponent, 0, 1);
    } else if (type_ == 3) {
        // k functions have k - 1 bounds between them and one encode pair each: three functions
        // take 2 bounds and 6 encode numbers.
        int k = static_cast<int>(sub_functions_.size());
        bounds_ = read_real_list(*info, opt_bounds, true, k - 1);
        encode_ = read_real_list(*info, opt_encode, true, 2 * k);
    } else {
        std::string program = info->option_string(opt_func, 0);
        if (program.empty())
            throw exception_invalid_value(msg_required_option_missing());
        // The program is checked before the stream is created, so a faulty one leaves no stream
        // behind.
        check_calculator_program(program.data(), program.data() + program.size());
        program_ = doc_.create_content_stream();
        program_->data_sink().write(program.data(), static_cast<std::uint32_t>(program.size()));
    }
    // Domain is a required entry in PDF, so types 2 and 3 get the interval 0 to 1 when none is
    // given.
    if (type_ != 4 && domain_.empty())
        domain_ = {0, 1};
}

void FunctionObj::on_prepare()
{
    if (type_ != 3)
        return;
    // Sub-functions are named by handle and checked only now, so a
    // stitching function may name itself or one that names it.
    if (preparing_)
        throw exception_invalid_value(msg_invalid_function_spec());
    // Clears the flag on a throw as well; otherwise one failed attempt would make each later one
    // look like a cycle.
    struct flag_guard {
        bool& f;
        ~flag_guard() { f = false; }
    } guard{preparing_};
    preparing_ = true;
    ResourceManagement& rm = doc_.resource_management();
    // Collected in a local list and swapped in at the end, so a failure halfway leaves sub_refs_
    // unchanged and a repeated call replaces the references instead of adding to them.
    std::vector<object_ref> refs;
    refs.reserve(sub_functions_.size());
    for (int h : sub_functions_)
        refs.push_back(rm.function_reference(h));
    sub_refs_.swap(refs);
}

// Writes no dictionary brackets, since for type 4 the entries go into the stream's own dictionary;
// write_dictionary adds the brackets for types 2 and 3.
void FunctionObj::write_entries(ObjFmt& fmt)
{
    ObjFmtBasic& b = fmt.basic();
    b.name("FunctionType");
    b.space();
    b.integer(type_);
    real_array_entry(b, "Domain", domain_);
    real_array_entry(b, "Range", range_);
    if (type_ == 2) {
        real_array_entry(b, "C0", c0_);
        real_array_entry(b, "C1", c1_);
        b.name("N");
        b.space();
        b.integer(exponent_);
    } else if (type_ == 3) {
        b.name("Functions");
        fmt.reference_array(sub_refs_);
        real_array_entry(b, "Bounds", bounds_);
        real_array_entry(b, "Encode", encode_);
    }
}

void FunctionObj::write_dictionary(ObjFmt& fmt)
{
    fmt.basic().dict_start();
    write_entries(fmt);
    fmt.basic().dict_end();
}

int add_function(IDocServices& doc, int type, const char* spec,
                 const std::vector<int>& sub_functions)
{
    // A bad specification throws from the constructor, before the registry is touched, so it uses
    // up no handle.
    std::unique_ptr<IIndirectObject> f(new FunctionObj(doc, type, spec, sub_functions));
    return doc.resource_management().functions().add(std::move(f));
}

}  // namespace pdf
}  // namespace kest
