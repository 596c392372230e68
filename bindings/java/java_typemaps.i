// Conversions between Java and the core for the binding's parameter and
// result types.
%include <stdint.i>

// Strings: a null String is a null text; the text is held for the call.
%typemap(in, noblock=1) const char* (kest::java::StringArg string_arg) {
    if (!string_arg.acquire(jenv, $input))
        return $null;
    $1 = const_cast<char*>(string_arg.c_str());
}
%typemap(freearg) const char* ""
%typemap(out, noblock=1) const char* {
    if ($1) {
        std::string modified = kest::java::to_modified_utf8($1, std::strlen($1));
        $result = jenv->NewStringUTF(modified.c_str());
    }
}

// Unsigned 32-bit parameters are Java longs: one outside 0 to 2^32 - 1 is
// refused, not cut to its low 32 bits.
%typemap(in, noblock=1) unsigned int {
    if (!kest::java::fits_unsigned32(jenv, $input))
        return $null;
    $1 = static_cast<unsigned int>($input);
}

// Arrays: JNI, Java and native element types, and the native type whose
// width the values are reduced to.
%define FOLVANE_ARRAY(CTYPE, JNITYPE, JAVATYPE, NATIVE, WIRE)
%typemap(jni) CTYPE "JNITYPE"
%typemap(jtype) CTYPE "JAVATYPE"
%typemap(jstype) CTYPE "JAVATYPE"
%typemap(javain) CTYPE "$javainput"
%typemap(in, noblock=1) CTYPE (kest::java::ArrayArg<JNITYPE, NATIVE, WIRE> array_arg) {
    if (!array_arg.acquire(jenv, $input))
        return $null;
    $1 = array_arg.data();
}
%typemap(argout, noblock=1) CTYPE { array_arg$argnum.commit(); }
%typemap(freearg) CTYPE ""
%enddef

FOLVANE_ARRAY(const double* ARRAY, jdoubleArray, double[], double, double)
FOLVANE_ARRAY(const int* ARRAY, jintArray, int[], int, int)
FOLVANE_ARRAY(const std::uint16_t* ARRAY, jintArray, int[], std::uint16_t, std::uint16_t)
FOLVANE_ARRAY(const unsigned* ARRAY, jlongArray, long[], unsigned, std::uint32_t)
// Ids the core keeps as int (functions) travel as unsigned 32-bit longs.
FOLVANE_ARRAY(const int* IDS, jlongArray, long[], int, std::uint32_t)
FOLVANE_ARRAY(const std::uint8_t* ARRAY, jbyteArray, byte[], std::uint8_t, std::uint8_t)

// An array with the count that follows it: the count must not pass the
// end of the array, which the core would read beyond the copy.
%define FOLVANE_COUNTED(CTYPE)
%typemap(check, noblock=1) (CTYPE, unsigned COUNT) {
    if (!kest::java::count_fits(jenv, $2, array_arg$argnum.length()))
        return $null;
}
%enddef
FOLVANE_COUNTED(const double* ARRAY)
FOLVANE_COUNTED(const int* ARRAY)
FOLVANE_COUNTED(const std::uint16_t* ARRAY)
FOLVANE_COUNTED(const unsigned* ARRAY)
FOLVANE_COUNTED(const int* IDS)
FOLVANE_COUNTED(const std::uint8_t* ARRAY)

// A counted parameter: its holder must hold an object.
%define FOLVANE_COUNTED_PARAMETER(TYPE, TEXT)
%typemap(in, noblock=1) boost::intrusive_ptr<TYPE> (boost::intrusive_ptr<TYPE>* holder) {
    holder = *(boost::intrusive_ptr<TYPE>**)&$input;
    if (!holder) {
        kest::java::raise_clearing(jenv, "java/lang/NullPointerException", TEXT);
        return $null;
    }
    $1 = *holder;
}
%enddef

// The address an operator-> gives (the holder's __deref__), as a plain
// long: the class itself has no proxy of its own.
%define FOLVANE_DEREF(TYPE)
%typemap(jstype) TYPE* "long"
%typemap(javaout) TYPE* { swigEnter(); try { return $jnicall; } finally { swigLeave(); } }
%enddef

// Every method of a proxy first checks that its object is still there
// (swigEnter): a closed document or profile, and what a closed document
// handed out, raise IllegalStateException instead of reaching freed
// memory. A call on a document or what it handed out counts itself in
// flight on the document until it returns (swigLeave), so that a close()
// from another thread never frees the native document under it.
%typemap(javaout) void { swigEnter(); try { $jnicall; } finally { swigLeave(); } }
%typemap(javaout) int, unsigned int, double, long long {
    swigEnter();
    try {
      return $jnicall;
    } finally {
      swigLeave();
    }
  }
%typemap(javaout) const char* {
    swigEnter();
    try {
      return $jnicall;
    } finally {
      swigLeave();
    }
  }

// A class whose objects the document owns (pages, canvases, fonts, images,
// image definitions and the outline): the proxy remembers its document and
// refuses every call once the document has been closed. Objects that live
// only as long as a page (the page itself and its canvas) also remember
// which page they belong to and refuse calls once it has ended: GENERATION
// is the page count they are valid for, -1 for the document's life.
%define FOLVANE_OWNED_CLASS(CTYPE, JNAME, WHAT)
%typemap(javacode) CTYPE %{
  private Document swigOwner;
  private long swigGeneration = -1;

  JNAME swigOwnedBy(Document owner, long generation) {
    swigOwner = owner;
    swigGeneration = generation;
    return this;
  }

  Document swigDocument() { return swigOwner; }

  long swigPageGeneration() { return swigGeneration; }

  private void swigCheck() {
    if (swigCPtr == 0 || swigOwner == null || swigOwner.isClosed())
      throw new IllegalStateException("The document that owns this WHAT has been closed.");
    if (swigGeneration >= 0 && swigGeneration != swigOwner.swigPagesEnded())
      throw new IllegalStateException("The page of this WHAT has ended.");
  }

  // A call on this object is in flight on its document from here to
  // swigLeave.
  private void swigEnter() {
    if (swigCPtr == 0 || swigOwner == null)
      throw new IllegalStateException("The document that owns this WHAT has been closed.");
    swigOwner.swigEnterCall("The document that owns this WHAT has been closed.");
    if (swigGeneration >= 0 && swigGeneration != swigOwner.swigPagesEnded()) {
      swigOwner.swigLeaveCall();
      throw new IllegalStateException("The page of this WHAT has ended.");
    }
  }

  private void swigLeave() { swigOwner.swigLeaveCall(); }

  static long swigCheckedCPtr(JNAME object) {
    if (object == null)
      return 0;
    object.swigCheck();
    return object.swigCPtr;
  }
%}
%typemap(javain) CTYPE*, CTYPE& "JNAME.swigCheckedCPtr($javainput)"
%enddef

// The result of a call that hands out an owned object, valid for
// GENERATION.
%define FOLVANE_OWNED_RESULT(CTYPE, JNAME, GENERATION)
%typemap(javaout) CTYPE*, CTYPE& {
    swigEnter();
    long cPtr;
    try {
      cPtr = $jnicall;
    } finally {
      swigLeave();
    }
    return (cPtr == 0) ? null : new JNAME(cPtr, false).swigOwnedBy(swigDocument(), GENERATION);
  }
%enddef

