"""The exceptions and the warning class of folvane.

Every failure of the library is raised as a subclass of :class:`Error`, one
per error code, carrying the code, the catalogued message id and the text.
"""

import warnings as _warnings

__all__ = [
    "Error",
    "InvalidOperationError",
    "IoError",
    "InternalError",
    "InvalidInputError",
    "InvalidValueError",
    "OperationFailedError",
    "FolvaneWarning",
]


class Error(Exception):
    """A failure of the library.

    Attributes:
        message: the catalogued text with its placeholders filled
            (also ``str(error)``).
        code: the error code (1 invalid operation, 2 I/O error, 3 internal
            error, 4 invalid input, 5 invalid value, 6 operation failed).
        msg_id: the message's identifier (group << 16 | number).
        description: the library's full account: code and id in
            hexadecimal, the text, the file name and system error where they
            apply, then the same for each cause.
        cause: the library exception this one was raised for, or None (also
            ``__cause__``).
    """

    code = 0

    def __init__(self, message, code=None, msg_id=0, description="", cause=None):
        super().__init__(message)
        self.message = message
        if code is not None:
            self.code = code
        self.msg_id = msg_id
        self.description = description
        self.cause = cause

    def __str__(self):
        return self.message

    def __repr__(self):
        return "%s(%r, code=%d, msg_id=0x%x)" % (
            type(self).__name__, self.message, self.code, self.msg_id)


class InvalidOperationError(Error):
    """A call out of place: in the wrong state, or on a handle no longer valid."""
    code = 1


class IoError(Error):
    """A file or stream could not be opened, read or written."""
    code = 2


class InternalError(Error):
    """The library met a situation it does not expect."""
    code = 3


class InvalidInputError(Error):
    """Input data (an image, a font, text) that the library cannot read."""
    code = 4


class InvalidValueError(Error):
    """An argument or option with a value the library does not accept."""
    code = 5


class OperationFailedError(Error):
    """An operation of a component the library uses failed."""
    code = 6


class FolvaneWarning(UserWarning):
    """A warning of the library: it wrote something other than what was asked.

    Attributes:
        id: the warning's number (10213, 10220, ...).
        text: the formatted message (also ``str(warning)``).
    """

    def __init__(self, id, text):
        super().__init__(text)
        self.id = id
        self.text = text

    def __str__(self):
        return self.text


def _warn(id, text):
    # Called by the extension for each warning; stacklevel 2 names the
    # caller's line, the call into the library that reported it.
    _warnings.warn(FolvaneWarning(id, text), stacklevel=2)
