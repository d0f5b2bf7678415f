"""The type stubs editors read and the examples in the docstrings describe the module as it is."""

import ast
import doctest
import inspect
from pathlib import Path

import rezmora

STUBS = ast.parse((Path(rezmora.__file__).parent / "__init__.pyi").read_text())


def _stub_functions():
    return {node.name: node for node in STUBS.body if isinstance(node, ast.FunctionDef)}


def test_every_public_name_has_a_stub_and_every_stub_a_name():
    stubbed = {node.name for node in STUBS.body if isinstance(node, (ast.FunctionDef, ast.ClassDef))}
    stubbed |= {node.target.id for node in STUBS.body if isinstance(node, ast.AnnAssign)}
    public = set(rezmora.__all__)
    assert public <= stubbed
    assert {name for name in stubbed if not name.startswith("_")} - public == set()


def _stub_top_level_names():
    names = set()
    for node in STUBS.body:
        if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
            names.add(node.name)
        elif isinstance(node, ast.AnnAssign):
            names.add(node.target.id)
        elif isinstance(node, ast.Assign):
            names |= {target.id for target in node.targets if isinstance(target, ast.Name)}
    return names


def test_the_stubs_export_exactly_the_modules_public_attributes():
    # A public name only the stubs have would pass an editor's check and fail at run time.
    stubbed = {name for name in _stub_top_level_names() if not name.startswith("_")}
    stubbed.add("__version__")
    attributes = {name for name in dir(rezmora)
                  if not name.startswith("_") and not inspect.ismodule(getattr(rezmora, name))}
    attributes.add("__version__")
    assert stubbed - attributes == set()
    assert attributes - stubbed == set()


def test_the_stubs_keywords_and_defaults_are_the_functions():
    for name, node in _stub_functions().items():
        runtime = inspect.signature(getattr(rezmora, name))
        stub_arguments = node.args
        names = [a.arg for a in stub_arguments.args] + [a.arg for a in stub_arguments.kwonlyargs]
        assert names == list(runtime.parameters), name
        defaults = [ast.literal_eval(d) if d is not None else inspect.Parameter.empty
                    for d in ([None] * (len(stub_arguments.args) - len(stub_arguments.defaults))
                              + stub_arguments.defaults + stub_arguments.kw_defaults)]
        assert defaults == [p.default for p in runtime.parameters.values()], name


def _stub_properties(class_name):
    cls = next(node for node in STUBS.body if isinstance(node, ast.ClassDef) and node.name == class_name)
    return tuple(n.name for n in cls.body if isinstance(n, ast.FunctionDef)
                 and any(isinstance(d, ast.Name) and d.id == "property" for d in n.decorator_list))


def test_the_row_stub_lists_the_columns_in_order_then_the_parts_the_band_the_yield_and_the_ratios():
    assert _stub_properties("DesignRow") == rezmora.COLUMNS + (
        "r1a_ohm", "r1b_ohm", "r1_form", "r2a_ohm", "r2b_ohm", "r2_form", "parts", "new_values",
        "on_board", "rss_lo_v", "rss_hi_v", "yield_pct", "other_decades", "other_r1_ohm")


def test_the_analysis_stub_lists_the_records_fields_in_order():
    record = rezmora.analyze(33e3, 10e3, vsense=0.8, window="3%", samples=10).to_dict()
    assert _stub_properties("AnalyzeResult") == tuple(record)


def test_the_examples_in_the_docstrings_hold():
    finder = doctest.DocTestParser()
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    documented = [rezmora] + [getattr(rezmora, name) for name in rezmora.__all__]
    examples = 0
    for item in documented:
        test = finder.get_doctest(item.__doc__ or "", {"rezmora": rezmora, **vars(rezmora)},
                                  getattr(item, "__name__", "rezmora"), None, 0)
        examples += len(test.examples)
        runner.run(test)
    assert examples >= 8
    assert runner.failures == 0
